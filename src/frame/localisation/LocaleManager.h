#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/Notice.h"
#include "engine/Sprite.h"
#include "frame/Singleton.h"
#include "frame/localisation/Locale.h"
#include "frame/localisation/TextFormation.h"

namespace engine {
class PictureStore;
}

namespace spotdiff {

// The single language controller: the languages offered, the current one and its string
// table, text look-ups by id for every screen, and the notice of each language change.
//
// Start-up (when the component comes up): loads the packaged language list, applies the
// stored language ("CurrentLanguage", default "English"), schedules the once-per-install
// system-language step ("flurryEventCall", next frame) and sets the process's number and
// date formatting to the invariant "C" rules, which print and parse as en-US does ("." for
// decimals, no grouping), whatever the user's locale.
//
// String tables are packaged at "Locales/strings-" + the upper-cased language code (".xml",
// then ".txt", then no extension). Every element named "string", at any depth, is one entry:
// its attribute "name" is the id and its text content the text; the first entry of an id in
// document order wins and an entry with empty text counts as missing.
//
// A language switch reads its table before anything changes: a table that is missing or is
// not XML leaves the current language, the stored setting and the loaded table as they were
// (reported in the log, no notice); when no language was set yet, "English" is tried instead.
// So a broken table can never leave a stored language that fails at every launch.
//
// Settings go to the store of the engine current at each call (none: nothing is stored and
// reads give their defaults). Main loop only; the notice is raised synchronously.
class LocaleManager : public Singleton<LocaleManager> {
  public:
    // Raised after every successful switch, also to the language already current.
    static inline engine::Notice<const Locale&> OnLocaleChangedEvent;

    // The packaged resources root and the picture store the localised pictures and flags
    // come from. Set once at start-up, before the controller comes up; without a store,
    // pictures are read through a store of the controller's own over the root.
    static void SetResources(std::filesystem::path resourcesRoot,
                             engine::PictureStore* pictures = nullptr);
    static const std::filesystem::path& ResourcesRoot();

    // The language code for a system language given by its English name, the first hit of
    // the shared table by containment ("ChineseSimplified" gives "ZHsi"); "EN" for any other.
    // Every step that follows the system language uses this one table.
    static std::string LanguageCodeForSystemName(std::string_view englishName);

    // The list in display order; filled at start-up and not changed afterwards.
    std::vector<Locale> locales;
    // The parsed table of the current language; null until a table has been loaded.
    std::unique_ptr<pugi::xml_document> xDocLocale;
    std::unique_ptr<pugi::xml_document> xDocLocale_English;
    std::optional<Locale> currentLocale;

    // Switches to the entry (none, or one without a code, changes nothing).
    void ChangeLocale(const Locale* locale, bool isFromLaunch = false);
    // Switches to the listed entry of that name; an unknown name changes nothing.
    void ChangeLocale(std::string_view languageName);

    // The entry named by the stored "CurrentLanguage" (default "English"); null when none has
    // that name. Pointers into `locales` stay valid for the controller's life.
    const Locale* GetCurrentLocale() const;
    const Locale* GetLocaleFromName(std::string_view LanguageName) const;

    // The text of the id in the current table; empty for an empty or missing id, an empty
    // text, and while no table is loaded.
    std::string GetTextFromID(std::string_view txtID) const;
    // The text with every occurrence of first.Key replaced, then of second->Key; empty when
    // the text is missing.
    std::string GetFormattedTextFromID(std::string_view txtID, const TextFormation& first,
                                       const TextFormation* second = nullptr) const;
    // The id of the first entry whose text equals `text` ignoring letter case; empty when
    // `text` is empty or nothing matches.
    std::string GetIDFromText(std::string_view text) const;
    // The packaged picture folderName/imgID_<code as written>; null when it is missing.
    std::shared_ptr<engine::Sprite> GetSpriteFromID(std::string_view folderName,
                                                    std::string_view imgID) const;

    // Loads the English table into the current table slot, without changing the language.
    void initXDocLocale_English();
    // The code for the platform's system language, by the shared table.
    static std::string getSystemLanguage();
    // The once-per-install system-language step ("DefaultLanguage").
    void flurryEventCall();

  protected:
    void Awake() override;

  private:
    // The parsed table of that code, or null with the reason in the log.
    static std::unique_ptr<pugi::xml_document> LoadTable(std::string_view languageLocale);
    bool TrySwitch(const Locale& locale);
};

}  // namespace spotdiff
