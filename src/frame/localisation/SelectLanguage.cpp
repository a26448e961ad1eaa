/*
 * Builds a list of language rows from a template and keeps the current language's row marked.
 * Start runs FirstFrame, which creates the rows, asks LocaleManager for the stored language and
 * then reveals the panel and, later, the scroll area. A tap goes to LocaleManager too, and the
 * marking comes back through OnLocaleChanged, so no other method here sets a toggle. The row
 * object's name ties this together: it is what a tap sends to ChangeLocale and what the notice is
 * matched against, so renaming a row breaks both.
 */
#include "frame/localisation/SelectLanguage.h"

#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LoadContext.h"
#include "engine/Log.h"
#include "engine/ObjectPath.h"
#include "engine/PropertyReader.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "frame/audio/UIAudioController.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kPickedKey = "systemLanguageOnLaunch";
constexpr const char* kCurrentLanguageKey = "CurrentLanguage";
// Serves twice: as the language used when none is stored, and as the name of the row moved to the
// top.
constexpr const char* kDefaultLanguage = "English";
constexpr const char* kFlagChild = "Image-icon";
constexpr const char* kTitleChild = "Text-LangName";
constexpr const char* kToggleChild = "Toggle";

// Null while no engine is current. SetCurrentLanguage then falls back to the default language, and
// a row tap still switches but stores no pick.
engine::SettingsStore* Settings() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? &current->Settings() : nullptr;
}

// The direct child of that name (names are compared whole, so a name holding "/" is still
// found).
engine::GameObject* ChildNamed(const engine::GameObject& parent, const std::string& name) {
    // With duplicate names the first child in order wins.
    for (engine::GameObject* child : parent.Children()) {
        if (child->Name() == name)
            return child;
    }
    return nullptr;
}

// A key that yields no string leaves `out` as it was, and so does a path that leads to no object,
// which is also reported. The references can therefore be empty, and their users test them before
// use.
void ReadPath(engine::PropertyReader& reader, engine::GameObject& self, const char* key,
              engine::Ref<engine::GameObject>& out) {
    std::string path;
    if (!reader.String(key, path))
        return;
    if (engine::GameObject* found = engine::FindRelative(self, path))
        out = found;
    else
        reader.Error(key, "no object at \"" + path + "\"");
}

}  // namespace

void SelectLanguage::Bind(engine::Binder& binder) {
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
}

void SelectLanguage::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "SelectLanguage");
    ReadPath(reader, *gameObject(), "scrollContent", scrollContent);
    ReadPath(reader, *gameObject(), "languagePanel", languagePanel);
    ReadPath(reader, *gameObject(), "langaugeButtonTemplate", langaugeButtonTemplate);
    reader.ReportUnknownKeys();
}

SelectLanguage::SelectLanguage() {
    ListenWhileEnabled(LocaleManager::OnLocaleChangedEvent,
                       [this](const Locale& locale) { OnLocaleChanged(locale); });
}

void SelectLanguage::OnEnable() {
    // Before the first build there are no rows to mark, and FirstFrame will do both the marking
    // and the reveal.
    if (!listBuilt_)
        return;
    // Shown again after its first frame: switches made while it was hidden never reached it,
    // and a close before the reveal would otherwise leave the list hidden for good.
    if (const LocaleManager* manager = LocaleManager::Instance(); manager && manager->currentLocale)
        OnLocaleChanged(*manager->currentLocale);
    if (engine::GameObject* scroll = scrollContent.Get())
        scroll->SetActive(true);
}

void SelectLanguage::Start() {
    StartCoroutine("FirstFrame", FirstFrame());
}

// The order matters: the rows must exist before SetCurrentLanguage, because its notice looks for a
// row by name and would mark nothing in an empty panel. Only the scroll area waits for the delay,
// and its reference is read after the wait, not before, so an object that has gone by then is
// skipped.
engine::Routine SelectLanguage::FirstFrame() {
    CreateLanguageList();
    SetCurrentLanguage();
    EnableLanguagePanel();
    co_await engine::WaitForSeconds(kScrollRevealDelay);
    if (engine::GameObject* scroll = scrollContent.Get())
        scroll->SetActive(true);
}

void SelectLanguage::CreateLanguageList() {
    // Set before the checks below, so a build that gives up still counts as done: later shows
    // re-mark and reveal, but do not try to build again.
    listBuilt_ = true;
    engine::GameObject* panel = languagePanel.Get();
    engine::GameObject* rowTemplate = langaugeButtonTemplate.Get();
    const LocaleManager* manager = LocaleManager::Instance();
    if (panel == nullptr || rowTemplate == nullptr || manager == nullptr) {
        // Names only the first thing that is absent, in the order panel, template, controller.
        engine::LogWarning("SelectLanguage") << "the language list has no "
                                             << (panel == nullptr         ? "row panel"
                                                 : rowTemplate == nullptr ? "row template"
                                                                          : "language controller")
                                             << "; no rows are built";
        return;
    }
    for (const Locale& entry : manager->locales) {
        if (!entry.isAvailable)
            continue;
        engine::GameObject* row = engine::Object::Instantiate(*rowTemplate, panel);
        if (row == nullptr)
            continue;
        // The name is the lookup key for marking and switching, so it takes languageName, not the
        // title shown to the player.
        row->SetName(entry.languageName);
        row->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
        // Keeps x and y and flattens the depth: (12, -40, 7) becomes (12, -40, 0).
        const engine::Vector3 position = row->rect().AnchoredPosition3D();
        row->rect().SetAnchoredPosition3D({position.x, position.y, 0.0f});
        if (engine::GameObject* flag = ChildNamed(*row, kFlagChild)) {
            auto* image = flag->GetComponent<engine::Image>();
            if (image != nullptr && entry.languageFlag)
                image->SetSprite(entry.languageFlag);
        }
        if (engine::GameObject* title = ChildNamed(*row, kTitleChild)) {
            if (auto* label = title->GetComponent<engine::Text>())
                LocalizationExtention::setText(label, entry.languageTitle);
        }
        if (auto* button = row->GetComponent<engine::Button>()) {
            // The listener holds a reference instead of a bare pointer; if it gives null at the
            // tap, OnLanguageSelected returns without doing anything.
            const engine::Ref<engine::Button> tapped(button);
            button->AddListener([this, tapped] { OnLanguageSelected(tapped.Get()); });
        }
        // Activated once the name, flag, title and listener are in place, so a clone of a hidden
        // template is not shown half filled.
        row->SetActive(true);
        if (engine::GameObject* mark = ChildNamed(*row, kToggleChild)) {
            if (auto* toggle = mark->GetComponent<engine::Toggle>())
                ToggleList.emplace_back(toggle);
        }
    }
    // Done after the loop, when all rows exist: French, English, German becomes English, French,
    // German. Without such a row the list order stays.
    if (engine::GameObject* english = ChildNamed(*panel, kDefaultLanguage))
        english->SetAsFirstSibling();
}

void SelectLanguage::SetCurrentLanguage() {
    LocaleManager* manager = LocaleManager::Instance();
    if (manager == nullptr)
        return;
    const engine::SettingsStore* settings = Settings();
    const std::string stored = settings != nullptr
                                   ? settings->GetString(kCurrentLanguageKey, kDefaultLanguage)
                                   : std::string(kDefaultLanguage);
    // Called even if this language is already current, because the switch's notice is what marks
    // the row.
    manager->ChangeLocale(stored);
}

void SelectLanguage::EnableLanguagePanel() {
    if (engine::GameObject* panel = languagePanel.Get())
        panel->SetActive(true);
}

engine::GameObject* SelectLanguage::RowNamed(const std::string& languageName) const {
    const engine::GameObject* panel = languagePanel.Get();
    return panel != nullptr ? ChildNamed(*panel, languageName) : nullptr;
}

void SelectLanguage::OnLocaleChanged(const Locale& locale) {
    // Everything is switched off first, so the previous mark goes away even when the new language
    // has no row.
    for (const engine::Ref<engine::Toggle>& toggle : ToggleList) {
        if (engine::Toggle* t = toggle.Get())
            t->SetIsOn(false);
    }
    engine::GameObject* row = RowNamed(locale.languageName);
    // Each lookup passes a null on to the next, so a missing row, mark child or toggle component
    // all end at the same early return.
    engine::GameObject* mark = row != nullptr ? ChildNamed(*row, kToggleChild) : nullptr;
    auto* toggle = mark != nullptr ? mark->GetComponent<engine::Toggle>() : nullptr;
    if (toggle == nullptr)
        return;
    CurrentSelectedLanguage = toggle;
    toggle->SetIsOn(true);
}

void SelectLanguage::OnLanguageSelected(engine::Button* button) {
    if (!InputController::canInput() || button == nullptr)
        return;
    // Closed before the switch starts, so a second tap within the next 0.5 s is dropped by the
    // check above.
    InputController::DisableInputForDelay(kInputBlockSeconds);
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->OnButtonTap();
    // Stored ahead of the switch and independent of it, so the pick is recorded even when there is
    // no language controller.
    if (engine::SettingsStore* settings = Settings())
        settings->SetInt(kPickedKey, 1);
    // Copied: a listener of the switch's notice may destroy the row.
    const std::string languageName = button->gameObject()->Name();
    if (LocaleManager* manager = LocaleManager::Instance())
        manager->ChangeLocale(languageName);
}

void SelectLanguage::OnCloseButtonPressed() {
    if (!InputController::canInput())
        return;
    InputController::DisableInputForDelay(kInputBlockSeconds);
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->PlayButtonCloseSound();
    // The gate and this delay are both 0.5 s, so input is blocked for as long as the window waits
    // to close. A shorter gate would let a second press schedule the close again.
    Invoke("OnClose", kCloseDelay, [this] { OnClose(); });
}

void SelectLanguage::OnClose() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
