/*
 * Fills a Text label with the text of an id, replacing key by value when a key is set. Enabling
 * only looks for a missing id; the first showing comes from Start, later ones from setText or a
 * language notice, and all of them pass through Refresh.
 */
#include "frame/localisation/Locale_FormattedText.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/PropertyReader.h"
#include "engine/Text.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/LocalizationExtention.h"

namespace spotdiff {

Locale_FormattedText::Locale_FormattedText() {
    // Without a label it does nothing at all.
    ListenWhileEnabled([this] {
        if (thisText.Get() == nullptr)
            return engine::Subscription{};
        return LocaleManager::OnLocaleChangedEvent.Subscribe(
            [this](const Locale& locale) { OnLocaleChanged(locale); });
    });
}

void Locale_FormattedText::Awake() {
    thisText = gameObject()->GetComponent<engine::Text>();
}

void Locale_FormattedText::OnEnable() {
    engine::Text* label = thisText.Get();
    if (label == nullptr)
        return;
    if (txtID.empty()) {
        if (const LocaleManager* manager = LocaleManager::Instance())
            txtID = manager->GetIDFromText(label->GetText());
    }
}

void Locale_FormattedText::Start() {
    Refresh();
}

void Locale_FormattedText::setText() {
    Refresh();
}

void Locale_FormattedText::OnLocaleChanged(const Locale& /*locale*/) {
    Refresh();
}

void Locale_FormattedText::Refresh() {
    // setText may come before Awake has filled thisText: the setTextWithkey overload that takes
    // this component calls it without asking whether the object is active.
    if (!thisText)
        thisText = gameObject()->GetComponent<engine::Text>();
    engine::Text* label = thisText.Get();
    if (label == nullptr || txtID.empty())
        return;
    // The paths differ beyond the replacement: setTextWithID turns a text of "@" into an empty
    // label, while the formatted call sets what the manager returns.
    if (!key.empty())
        LocalizationExtention::setFormattedTextWithID(label, txtID, TextFormation(key, value));
    else
        LocalizationExtention::setTextWithID(label, txtID);
}

void Locale_FormattedText::WriteProperties(nlohmann::json& out) const {
    out["txtID"] = txtID;
    out["key"] = key;
    out["value"] = value;
}

void Locale_FormattedText::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "Locale_FormattedText");
    reader.String("txtID", txtID);
    reader.String("key", key);
    reader.String("value", value);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
