/*
 * Turns profile and level data into the named, typed text attributes that are sent to the cloud.
 * ForKind picks the attributes for one kind of change and ForLevel those of one level, both
 * through Number, Text and Boolean, which fix how each type is written. Join packs a list into a
 * single text attribute and Split unpacks such a text. Nothing is stored or sent here, so the
 * result depends on the arguments alone.
 */
#include "cloud/CloudAttributes.h"

#include <utility>

#include "profile/LevelImageData.h"

namespace spotdiff {

std::vector<AttributeField> CloudAttributes::ForKind(const UserProfileData& record, Kind kind,
                                                     int totalInApps) {
    // Shared by several cases below. As lambdas they build the attribute only in the case that
    // calls them, so a counter and the balance it affects travel in one update.
    const auto coins = [&] { return Number("CoinBalance", record._TotalCoins); };
    const auto hints = [&] { return Number("TotalHint", record._TotalHints); };
    const auto rank = [&] { return Number("UserRank", record._UserRank); };
    switch (kind) {
        case Kind::purchasedCoins:
            return {Number("PurchasedCoins", record._PurchasedCoins), coins()};
        case Kind::purchasedHints:
            return {Number("PurchasedHints", record._PurchasedHints), hints()};
        case Kind::pattern:
            return {Text("Patterns", Join(record._EnablePattern))};
        case Kind::color:
            return {Text("Colors", Join(record._EnableColor))};
        case Kind::avatar:
            return {Text("Avatars", Join(record._EnableAvatar))};
        case Kind::coinsToAdd:
            // The operator's grant has been credited: its counter goes back to 0.
            return {coins(), Number("CoinsToAdd", 0)};
        case Kind::freeCoins:
            return {coins()};
        case Kind::spentCoins:
            return {Number("SpentCoins", record._SpentCoins), coins()};
        case Kind::freeHints:
            return {Number("FreeHints", record._FreeHints), hints()};
        case Kind::spentHints:
            return {Number("SpentHints", record._SpentHints), hints()};
        case Kind::UserNickName:
            return {Text("UserNickName", record._UserNickName)};
        case Kind::LastUnlockChapter:
            return {Number("LastUnlockChapter", record._LastUnlockChapter)};
        case Kind::TotalInApps:
            return {Number("TotalInApps", totalInApps)};
        case Kind::TotalMultiplayerLost:
            return {rank(), Number("TotalMultiplayerLost", record._TotalMultiplayerLost)};
        case Kind::TotalMultiplayerTied:
            return {rank(), Number("TotalMultiplayerTied", record._TotalMultiplayerTied)};
        case Kind::TotalMultiplayerWon:
            return {rank(), Number("TotalMultiplayerWon", record._TotalMultiplayerWon)};
        case Kind::AchivementData:
            return {Text("CompletedAchievementIds", record._CompletedAchievementIds)};
        // These kinds leave the switch and reach the empty list at the end, as does a value
        // outside the enum. With no default label, a compiler can warn when a new kind is not
        // handled.
        case Kind::powerWordReveal:
        case Kind::powerCharReveal:
        case Kind::font:
        case Kind::hintsToAdd:
        case Kind::TotalAdSeen_10:
            break;
    }
    return {};
}

std::vector<AttributeField> CloudAttributes::ForLevel(const LevelImageData& entry) {
    std::vector<AttributeField> attributes = {
        Boolean("ClassicLevelCompleted", entry.isLevelCompleted),
        Boolean("NightModeCompleted", entry.isNightModePlayed),
        Boolean("SpeedModeCompleted", entry.isSpeedModePlayed),
        Boolean("RobotModeCompleted", entry.isRobotModePlayed),
    };
    // An update leaves unnamed attributes of the row as they are, so omitting an empty text keeps
    // the differences already stored there instead of overwriting them.
    if (!entry.differencesDone.empty())
        attributes.push_back(Text("DifferencesDone", entry.differencesDone));
    return attributes;
}

AttributeField CloudAttributes::Number(std::string name, long long value) {
    return {std::move(name), std::to_string(value), DataType::Number};
}

AttributeField CloudAttributes::Text(std::string name, std::string value) {
    return {std::move(name), std::move(value), DataType::String};
}

// The same spelling that ReadAnswerRows gives to booleans; CloudItemValues::ReadBool accepts it in
// any case.
AttributeField CloudAttributes::Boolean(std::string name, bool value) {
    return {std::move(name), value ? "True" : "False", DataType::Boolean};
}

// Entries must not contain a comma themselves, or Split returns more entries than were joined.
std::string CloudAttributes::Join(const std::vector<std::string>& entries) {
    std::string joined;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            joined += ',';
        joined += entries[i];
    }
    return joined;
}

// Empty entries are kept: "a,,b" gives three entries, and "a," gives "a" and an empty one.
std::vector<std::string> CloudAttributes::Split(std::string_view text) {
    std::vector<std::string> entries;
    if (text.empty())
        return entries;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // On the last entry comma is npos, so the count is larger than what is left and substr
        // stops at the end of the text. For "7,12" the first round takes one character from 0, the
        // second everything from 2.
        entries.emplace_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos)
            break;
        // After a trailing comma start equals the text's length, which find and substr both
        // accept; the result is the empty last entry.
        start = comma + 1;
    }
    return entries;
}

}  // namespace spotdiff
