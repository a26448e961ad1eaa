#pragma once

#include <string>

namespace spotdiff {

// What the service hub and the consent controller ask of the cloud layer and the social login
// (folders cloud and services' own social client): who the player is for the services. The
// bodies here are what happens while nothing answers: the player is not a live user, has no
// cloud id and is not logged in, so the analytics start-up set-up is skipped and the logout
// after a data wipe waits.
class ServicesIdentityPort {
  public:
    virtual ~ServicesIdentityPort() = default;

    // Whether the address check decided this is a live user (only live users get the
    // analytics start-up set-up).
    virtual bool IsLiveUser() const { return false; }
    // The cloud identity ("region:identifier"); empty while it is not known. A personal value:
    // it is passed on, never logged.
    virtual std::string CloudId() const { return {}; }
    // Whether the social login reports a logged-in player, and its logout.
    virtual bool IsSocialLoggedIn() const { return false; }
    virtual void SocialLogout() {}
};

}  // namespace spotdiff
