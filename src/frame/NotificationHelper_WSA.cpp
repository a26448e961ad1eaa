/*
 * Builds the toast markup from the caller's texts and then discards it, so a call to
 * SetNotification leaves nothing scheduled. ComposeNotification is static and keeps no state, so
 * its result can be examined without an instance.
 */
#include "frame/NotificationHelper_WSA.h"

namespace spotdiff {

namespace {

// Replaces the five characters that XML reserves. Each input character is handled once and the
// output is not read again, so the ampersand of a new entity is not escaped a second time: a&b
// becomes a&amp;b.
std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

NotificationHelper_WSA::Composed NotificationHelper_WSA::ComposeNotification(
    const std::string& mTitle, const std::string& mText, const std::string& mIntentData,
    const std::string& imageName, int mFireTimeToAddInMinutes) {
    Composed composed;
    // Every caller text passes through Escape, in attributes as well as in elements; a raw double
    // quote in mIntentData would otherwise end the launch attribute early.
    composed.description = "<toast launch=\"" + Escape(mIntentData) +
                           "\"><visual><binding template=\"ToastGeneric\"><text>" + Escape(mTitle) +
                           "</text><text>" + Escape(mText) +
                           "</text><image placement=\"hero\" src=\"ms-appx:///Assets/" +
                           Escape(imageName) + "\"/></binding></visual></toast>";
    // The minutes are taken over unchecked, so zero and negative values are kept as given.
    composed.fireInMinutes = mFireTimeToAddInMinutes;
    return composed;
}

void NotificationHelper_WSA::SetNotification(const std::string& mTitle, const std::string& mText,
                                             const std::string& mIntentData,
                                             const std::string& imageName,
                                             int mFireTimeToAddInMinutes,
                                             const std::string& fireTimeArg) {
    (void)fireTimeArg;
    // No notification service on this platform: the composed notification is dropped.
    (void)ComposeNotification(mTitle, mText, mIntentData, imageName, mFireTimeToAddInMinutes);
}

void NotificationHelper_WSA::ClearAlNotifications() {}

void NotificationHelper_WSA::RemoveAllScheduledNotifications() {}

}  // namespace spotdiff
