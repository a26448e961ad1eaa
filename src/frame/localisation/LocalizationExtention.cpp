/*
 * Writes table texts into Text and TextMesh labels and hands the id to a LocaleText_uGUI on the
 * same object, so that its later refreshes show the same text. The calls that take an id look the
 * text up first and leave label and id untouched when it is empty or there is no manager.
 * setTextWithkey instead fills a Locale_FormattedText and lets that component do the showing.
 */
#include "frame/localisation/LocalizationExtention.h"

#include <iostream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/LocaleText_uGUI.h"
#include "frame/localisation/Locale_FormattedText.h"

namespace spotdiff {

namespace {

// An empty lookup result means that nothing was found, so a table text meant to blank a Text label
// is written as "@".
constexpr std::string_view kBlankText = "@";

// Takes a void pointer so that labels and components share one check; callers pass __func__, so
// the warning names the operation, for example setText.
bool Usable(const void* target, const char* operation) {
    if (target != nullptr)
        return true;
    engine::LogWarning("LocalizationExtention")
        << "LocalizationExtention::" << operation << " ignored a null label";
    return false;
}

// Makes `id` the label's id for later refreshes.
void AdoptId(engine::Text& label, std::string_view id) {
    label.SetTextId(std::string(id));
    // The id is copied before the assignment because it may view this very txtID, as it does when
    // LocaleText_uGUI::Refresh calls in.
    if (auto* localised = label.gameObject()->GetComponent<LocaleText_uGUI>())
        localised->txtID = std::string(id);
}

// A 3D label has no id of its own; only a localised-label component beside it follows.
void AdoptId(engine::TextMesh& label, std::string_view id) {
    if (auto* localised = label.gameObject()->GetComponent<LocaleText_uGUI>())
        localised->txtID = std::string(id);
}

}  // namespace

void LocalizationExtention::setText(engine::Text* label, std::string_view text) {
    if (Usable(label, __func__))
        label->SetText(std::string(text));
}

void LocalizationExtention::setText(engine::TextMesh& label, std::string_view text) {
    label.SetText(std::string(text));
}

std::string LocalizationExtention::GetTextFromID(std::string_view txtID) {
    const LocaleManager* manager = LocaleManager::Instance();
    return manager != nullptr ? manager->GetTextFromID(txtID) : std::string();
}

void LocalizationExtention::setTextWithID(engine::Text* label, std::string_view txtID) {
    if (!Usable(label, __func__))
        return;
    const std::string text = GetTextFromID(txtID);
    if (text.empty())
        return;
    AdoptId(*label, txtID);
    label->SetText(text == kBlankText ? std::string() : text);
}

void LocalizationExtention::setFormattedTextWithID(engine::Text* label, std::string_view txtID,
                                                   const TextFormation& first,
                                                   const TextFormation* second) {
    if (!Usable(label, __func__))
        return;
    const LocaleManager* manager = LocaleManager::Instance();
    // Tested before AdoptId, so an id without a text does not displace the one the label already
    // has.
    if (manager == nullptr || manager->GetTextFromID(txtID).empty())
        return;
    AdoptId(*label, txtID);
    label->SetText(manager->GetFormattedTextFromID(txtID, first, second));
}

// The label is a reference, so there is no null check, and a text of "@" is set as it stands.
void LocalizationExtention::setTextWithID(engine::TextMesh& label, std::string_view txtID) {
    std::string text = GetTextFromID(txtID);
    if (text.empty())
        return;
    AdoptId(label, txtID);
    label.SetText(std::move(text));
}

void LocalizationExtention::setFormattedTextWithID(engine::TextMesh& label, std::string_view txtID,
                                                   const TextFormation& formation) {
    const LocaleManager* manager = LocaleManager::Instance();
    if (manager == nullptr || manager->GetTextFromID(txtID).empty())
        return;
    AdoptId(label, txtID);
    label.SetText(manager->GetFormattedTextFromID(txtID, formation));
}

std::optional<std::string> LocalizationExtention::GetTextID(const engine::Text* label) {
    if (!Usable(label, __func__))
        return std::nullopt;
    // Reads the component, not the id given to SetTextId. A component without an id yields an
    // empty string; no component yields nullopt.
    if (const auto* localised = label->gameObject()->GetComponent<LocaleText_uGUI>())
        return localised->txtID;
    return std::nullopt;
}

void LocalizationExtention::setTextWithkey(engine::Text* label, std::string_view txtId,
                                           std::string_view value, std::string_view key) {
    if (!Usable(label, __func__))
        return;
    auto* formatted = label->gameObject()->GetComponent<Locale_FormattedText>();
    if (formatted == nullptr)
        return;
    formatted->txtID = std::string(txtId);
    formatted->key = std::string(key);
    formatted->value = std::string(value);
    // On an inactive object the fields only wait, until the component's Start, a language notice
    // while it is enabled, or a setText call shows them.
    if (label->gameObject()->ActiveInHierarchy())
        formatted->setText();
}

// Here setText runs whether or not the object is active. The value comes before the key, the
// reverse of TextFormation.
void LocalizationExtention::setTextWithkey(Locale_FormattedText* formatted, std::string_view txtId,
                                           std::string_view value, std::string_view key) {
    if (!Usable(formatted, __func__))
        return;
    formatted->txtID = std::string(txtId);
    formatted->key = std::string(key);
    formatted->value = std::string(value);
    formatted->setText();
}

}  // namespace spotdiff
