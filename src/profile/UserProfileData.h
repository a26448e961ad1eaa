#pragma once

// The stored player record. Only the balances are held so far; the rest of the record and its
// file come with the profile's storage.
class UserProfileData {
  public:
    // Coin and hint balances.
    int _TotalCoins = 0;
    int _TotalHints = 0;
};
