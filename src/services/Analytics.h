#pragma once

#include <string_view>

#include "profile/UserProperty.h"

class FirebaseController;

// The in-game currencies of the spend report; the name sent is the value's name.
enum class VirtualCurrency : int {
    Coin = 0,
    Ticket = 1,
};

// "Coin", "Ticket"; empty for a number outside the list.
std::string_view VirtualCurrencyName(VirtualCurrency currency);

// The event reporter of the service hub. Every report is dropped while the hub has not
// reported itself initialised (the analytics service answered its start-up check with
// "available") or while no analytics service is installed.
//
// Owned by its hub, which outlives it. Any thread.
class Analytics {
  public:
    explicit Analytics(const FirebaseController& hub);

    // Sets the user property of that name. A number outside the list is dropped.
    void SetUserProperty(UserProperty property, std::string_view value);
    // The service's standard spend event: currency name, item name and amount.
    void LogVirtualCurrencySpent(VirtualCurrency currency, std::string_view item, int value);

  private:
    const FirebaseController& hub_;
};
