#pragma once

#include <string>

#include "frame/Singleton.h"

namespace spotdiff {

// Local notifications of the desktop store build. This platform schedules none: SetNotification
// composes the notification (ComposeNotification) and drops it, and the two clearing calls have
// nothing to clear. Nothing in the game calls them.
class NotificationHelper_WSA : public Singleton<NotificationHelper_WSA> {
  public:
    // A composed notification: the toast description and its fire time.
    struct Composed {
        std::string description;
        // Minutes from now.
        int fireInMinutes = 0;
    };

    // The toast description: a generic visual with two text lines (title, text), the hero
    // image "ms-appx:///Assets/" + imageName and the launch argument `mIntentData`. Texts are
    // escaped for the markup.
    static Composed ComposeNotification(const std::string& mTitle, const std::string& mText,
                                        const std::string& mIntentData,
                                        const std::string& imageName, int mFireTimeToAddInMinutes);

    void SetNotification(const std::string& mTitle, const std::string& mText,
                         const std::string& mIntentData, const std::string& imageName,
                         int mFireTimeToAddInMinutes, const std::string& fireTimeArg);
    void ClearAlNotifications();
    void RemoveAllScheduledNotifications();
};

}  // namespace spotdiff
