/*
 * The label is written from two places, the locale event and a delayed coroutine started on the
 * first frame, and both go through ShowName. The buttons take another path: Step picks a
 * neighbouring entry and asks LocaleManager to change to it, without touching the label itself.
 * LocaleManager holds the language list and the current language, so this class keeps no position
 * of its own.
 */
#include "frame/localisation/LanguageChangeHandler.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/LoadContext.h"
#include "engine/ObjectPath.h"
#include "engine/PropertyReader.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/localisation/LocaleManager.h"

namespace spotdiff {

namespace {

constexpr const char* kCreatorKey = "isWithCreator";

}  // namespace

void LanguageChangeHandler::Bind(engine::Binder& binder) {
    binder.Handler("OnNextButtonPressed", [this] { OnNextButtonPressed(); });
    binder.Handler("OnPreviousButtonPressed", [this] { OnPreviousButtonPressed(); });
}

void LanguageChangeHandler::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "LanguageChangeHandler");
    std::string path;
    // The path is resolved to a label here, so the label's object must already exist when the
    // properties are read.
    if (reader.String("languageName", path)) {
        engine::GameObject* holder = engine::FindRelative(*gameObject(), path);
        auto* label = holder != nullptr ? holder->GetComponent<engine::Text>() : nullptr;
        if (label != nullptr)
            languageName = label;
        else
            reader.Error("languageName", "no label at \"" + path + "\"");
    }
    reader.ReportUnknownKeys();
}

LanguageChangeHandler::LanguageChangeHandler() {
    ListenWhileEnabled(LocaleManager::OnLocaleChangedEvent,
                       [this](const Locale& locale) { OnLocaleChanged(locale); });
}

void LanguageChangeHandler::Awake() {
    engine::Engine* current = engine::Engine::Current();
    // The comparison is exact, so "TRUE" or "1" does not count as set; without a current engine
    // the answer is false.
    const bool withCreator =
        current != nullptr && current->Settings().GetString(kCreatorKey, "false") == "true";
    if (!Constants::isDevelopmentBuild() || withCreator)
        Destroy(gameObject());
}

void LanguageChangeHandler::Start() {
    StartCoroutine("ShowNameLater", ShowNameLater());
}

engine::Routine LanguageChangeHandler::ShowNameLater() {
    co_await engine::WaitForSeconds(kFirstNameDelay);
    // The language is read after the wait, so a change made during those seconds is the one shown.
    if (const LocaleManager* manager = LocaleManager::Instance(); manager && manager->currentLocale)
        ShowName(*manager->currentLocale);
}

void LanguageChangeHandler::OnLocaleChanged(const Locale& locale) {
    ShowName(locale);
}

void LanguageChangeHandler::ShowName(const Locale& locale) {
    if (engine::Text* label = languageName.Get())
        label->SetText(locale.languageName);
}

void LanguageChangeHandler::OnNextButtonPressed(engine::Button* /*clicked*/) {
    Step(1);
}

void LanguageChangeHandler::OnPreviousButtonPressed(engine::Button* /*clicked*/) {
    Step(-1);
}

void LanguageChangeHandler::Step(int step) {
    LocaleManager* manager = LocaleManager::Instance();
    if (manager == nullptr || !manager->currentLocale)
        return;
    // The list's own entry for the current language (names are unique in the list).
    const Locale* current = manager->GetLocaleFromName(manager->currentLocale->languageName);
    // Holds pointers into manager->locales, so the list must not change while they are in use.
    std::vector<const Locale*> available;
    for (const Locale& entry : manager->locales) {
        if (entry.isAvailable)
            available.push_back(&entry);
    }
    // Compares addresses, not names, which works because current points into the same list.
    const auto found = std::find(available.begin(), available.end(), current);
    // Past this check at least one entry is available, so the modulo below never divides by zero.
    if (current == nullptr || found == available.end())
        return;
    const auto count = static_cast<long>(available.size());
    const long at = std::distance(available.begin(), found);
    // Adding count before the second modulo keeps the index from going negative: with 3 entries,
    // stepping -1 from 0 gives (-1 + 3) % 3 = 2, and +1 from 2 gives 0. With one entry the result
    // is that same entry.
    const long next = ((at + step) % count + count) % count;
    manager->ChangeLocale(available[static_cast<std::size_t>(next)]);
}

}  // namespace spotdiff
