#pragma once

#include <memory>
#include <string>

#include "engine/Sprite.h"

namespace spotdiff {

// One language the game offers, as listed in the packaged language list.
//
// `languageName` is unique in the list and is what the stored current language names;
// `languageLocale` is the language code ("EN", "ZHsi") that names the string table (upper-cased)
// and the localised pictures (as written here).
struct Locale {
    enum class LanguageType { RTL = 0, LTR = 1 };

    std::string languageName;
    std::string languageTitle;
    std::string languageLocale;
    // Writing direction; carried for the content, the layout does not mirror for it.
    LanguageType languageType = LanguageType::LTR;
    float languageScaleFactor = 1.0f;
    // The flag shown in the language picker; null when the list names none or it is missing.
    std::shared_ptr<engine::Sprite> languageFlag;
    // Only available entries are offered to the player.
    bool isAvailable = true;
    int languageLineSpacing = 100;
};

}  // namespace spotdiff
