/*
 * Keeps a Text label in the current language: enabling finds an id from the label's own text when
 * none is set, and both enabling and a language notice end in Refresh, which settles the font
 * first and the text second. Awake must have filled thisText by then, as Refresh returns at once
 * on a null label.
 */
#include "frame/localisation/LocaleText_uGUI.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/PropertyReader.h"
#include "engine/Text.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/localisation/ManageFontType.h"

namespace spotdiff {

namespace {

constexpr std::string_view kOwnFontLanguage = "Hindi";

}  // namespace

LocaleText_uGUI::LocaleText_uGUI() {
    ListenWhileEnabled(LocaleManager::OnLocaleChangedEvent,
                       [this](const Locale& locale) { OnLocaleChanged(locale); });
}

void LocaleText_uGUI::Awake() {
    thisText = gameObject()->GetComponent<engine::Text>();
}

void LocaleText_uGUI::OnEnable() {
    engine::Text* label = thisText.Get();
    // The search has to come before Refresh replaces the text it goes by. A found id is kept; with
    // none found, the search is repeated at the next enabling.
    if (txtID.empty() && label != nullptr) {
        if (const LocaleManager* manager = LocaleManager::Instance())
            txtID = manager->GetIDFromText(label->GetText());
    }
    Refresh();
}

void LocaleText_uGUI::OnLocaleChanged(const Locale& /*locale*/) {
    Refresh();
}

void LocaleText_uGUI::Refresh() {
    engine::Text* label = thisText.Get();
    if (label == nullptr)
        return;
    const LocaleManager* manager = LocaleManager::Instance();
    const bool ownFont = manager != nullptr && manager->currentLocale &&
                         manager->currentLocale->languageName == kOwnFontLanguage;
    auto* fonts = gameObject()->GetComponent<ManageFontType>();
    if (ownFont) {
        if (fonts == nullptr) {
            fonts = gameObject()->AddComponent<ManageFontType>();
            // Saved only when the component is created, so a second refresh in this language
            // cannot overwrite the remembered font with the one then in use.
            fonts->originalFont = label->Font();
        }
    } else if (fonts != nullptr) {
        label->SetFont(fonts->originalFont);
    }
    if (!txtID.empty())
        LocalizationExtention::setTextWithID(label, txtID);
}

void LocaleText_uGUI::WriteProperties(nlohmann::json& out) const {
    out["txtID"] = txtID;
}

void LocaleText_uGUI::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "LocaleText_uGUI");
    reader.String("txtID", txtID);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
