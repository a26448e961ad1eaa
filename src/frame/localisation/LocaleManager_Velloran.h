#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/Behaviour.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"
#include "frame/FrameState.h"
#include "frame/localisation/TextFormation_Velloran.h"

namespace engine {
class GameObject;
class RectTransform;
class TextMesh;
}  // namespace engine

namespace spotdiff {

class LocaleText_Velloran;

// The language controller of the scene-text labels (LocaleText_Velloran on a TextMesh): its
// own fixed list of 29 languages, its own current language, stored settings and string
// table, and its own change notice. It shares nothing with the UI labels' LocaleManager.
//
// Stored settings (the store of the engine current at each call; without one nothing is
// stored and reads give their defaults): "launchCount" (0 until the first controller came
// up, then 1) and "LastSelectedLanguage" (a Locales number, -1 when unset).
//
// String tables are packaged at "Locales/Strings-" + the upper-cased language name (".xml",
// then ".txt", then no extension) under the root set with SetResources. Every element
// "string", at any depth, is an entry: attribute "name" the id, its text content the text,
// attribute "ScaleFactor" (an en-US decimal) the factor on its label's font size. The first
// entry of an id in document order is the one used.
//
// A switch reads its table before anything changes: a language whose table is missing or is
// not XML leaves the current language, the stored setting and the loaded table as they were
// (reported in the log, no notice). A missing or unreadable "ScaleFactor" counts as 1 (also
// reported), so a gap in the content never stops a label from showing its text.
//
// Main loop only; the notice is raised synchronously.
class LocaleManager_Velloran : public engine::Behaviour,
                               public CurrentInstance<LocaleManager_Velloran> {
  public:
    enum class Locales {
        EN = 0,
        DA = 1,
        NL = 2,
        FI = 3,
        FR = 4,
        DE = 5,
        IT = 6,
        JA = 7,
        KO = 8,
        NO = 9,
        PT = 10,
        RU = 11,
        ZHsi = 12,
        ZHtr = 13,
        ES = 14,
        SV = 15,
        AR = 16,
        CS = 17,
        TH = 18,
        IN = 19,
        VI = 20,
        HU = 21,
        RO = 22,
        SK = 23,
        PL = 24,
        EL = 25,
        TR = 26,
        HE = 27,
        MS = 28,
    };
    // The font-size percentage of each language, under the language's name.
    enum class LocaleTextScales {
        EN = 100,
        DA = 90,
        NL = 90,
        FI = 80,
        FR = 90,
        DE = 80,
        IT = 80,
        JA = 80,
        KO = 90,
        NO = 100,
        PT = 90,
        RU = 80,
        ZHsi = 90,
        ZHtr = 100,
        ES = 80,
        SV = 90,
        AR = 90,
        CS = 80,
        TH = 100,
        IN = 90,
        VI = 80,
        HU = 80,
        RO = 90,
        SK = 80,
        PL = 80,
        EL = 80,
        TR = 80,
        HE = 100,
        MS = 80,
    };
    static constexpr int kLocaleCount = 29;

    // Where a forwarding operation finds its label component: a 3D label, its object or its
    // transform. A null object finds nothing.
    class LabelTarget {
      public:
        LabelTarget(engine::TextMesh& label);
        LabelTarget(engine::GameObject& object) : object_(&object) {}
        LabelTarget(engine::GameObject* object) : object_(object) {}
        LabelTarget(engine::RectTransform& transform);
        // The object's LocaleText_Velloran; null when there is none.
        LocaleText_Velloran* Find() const;

      private:
        engine::GameObject* object_ = nullptr;
    };

    // One table entry that has a text.
    struct Entry {
        std::string text;
        float scaleFactor = 1.0f;
    };

    // Set by init: a controller was created this run (init creates another only once the
    // first one is gone).
    static bool& isInitialized() { return FrameState::Current().localeControllerInitialized; }
    // Existing(): the controller that came up last, while it lives.
    // Raised after every successful switch with the new language.
    static inline engine::Notice<Locales> OnLocaleChangedEvent;

    // The parsed table of the current language; null until a table has been loaded.
    std::unique_ptr<pugi::xml_document> xDocLocale;
    Locales currentLocale = Locales::EN;
    LocaleTextScales currentLocaleScale = LocaleTextScales::EN;
    int totalLanguage = kLocaleCount;

    // The packaged resources root the tables are read from. Set at start-up, before the
    // controller comes up.
    static void SetResources(std::filesystem::path resourcesRoot);
    static const std::filesystem::path& ResourcesRoot();

    // Creates the controller on a hidden object "LocaleManager" that survives scene loads,
    // unless one made here still lives. Reported and skipped when there is no object world.
    static void init();

    // Switches language: stores "LastSelectedLanguage", sets the language and its size,
    // loads the table and raises the notice. False (and nothing changed) when the table
    // cannot be read or the value is not one of the 29.
    bool ChangeLocale(Locales locale);
    // The next language by number (EN after MS) that has a table; languages without one are
    // skipped, and when no other has one the language stays.
    void ChangeToNextLocale();
    // The language for the platform's system language (its English name, by containment;
    // EN for anything not listed).
    static Locales getSystemLanguage();
    static Locales LocaleForSystemName(std::string_view englishName);

    static std::string_view NameOf(Locales locale);
    static LocaleTextScales ScaleOf(Locales locale);

    // The entry's text; none when the id is empty, missing, or its first entry's text is
    // empty.
    std::optional<std::string> GetLocaleString(std::string_view txtID) const;
    // The same entry with its size factor.
    std::optional<Entry> GetEntry(std::string_view txtID) const;

    // The words of the text (split at single spaces) joined again by single spaces, with a
    // line break in place of the space after word number placeToBreakLine (from 1). A number
    // below 1 or not below the word count changes nothing.
    static std::string WrapBySpace(std::string_view comparingText, int placeToBreakLine);

    // Forwarding forms: each acts on the target's LocaleText_Velloran and does nothing when
    // there is none; the id and string forms use wrap width 0.
    static void WrapText(LabelTarget target, float width, bool overwrite);
    static void SetLocaleTextID(LabelTarget target, std::string_view txtID);
    static void SetLocaleFormattedTextID(LabelTarget target, std::string_view txtID,
                                         std::string_view key, std::string_view value);
    static void SetLocaleFormattedTextID(LabelTarget target, std::string_view txtID,
                                         const std::vector<TextFormation_Velloran>& formations);
    static void SetLocaleString(LabelTarget target, std::string_view text);
    static void SetLocaleFormattedString(LabelTarget target, std::string_view text,
                                         std::string_view key, std::string_view value);
    static void SetLocaleFormattedString(LabelTarget target, std::string_view text,
                                         const std::vector<TextFormation_Velloran>& formations);

  protected:
    void Awake() override;

  private:
    // The parsed table of that language, or null with the reason in the log.
    static std::unique_ptr<pugi::xml_document> LoadTable(Locales locale);
};

}  // namespace spotdiff
