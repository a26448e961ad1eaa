/*
 * Sets a rectangle's height by language code while keeping its designed width. OnEnable records
 * the designed size and then applies the current language; later notices go through the same
 * ApplyLanguageCode, so both routes give the same size for a code.
 */
#include "frame/localisation/WSA_LanguageWiseSizeChanges.h"

#include <nlohmann/json.hpp>

#include "engine/Object.h"
#include "engine/PropertyReader.h"
#include "engine/RectTransform.h"
#include "frame/localisation/Locale.h"
#include "frame/localisation/LocaleManager.h"

namespace spotdiff {

WSA_LanguageWiseSizeChanges::WSA_LanguageWiseSizeChanges() {
    ListenWhileEnabled(LocaleManager::OnLocaleChangedEvent,
                       [this](const Locale& locale) { OnLocaleChanged(locale); });
}

void WSA_LanguageWiseSizeChanges::OnEnable() {
    // The null pointer doubles as the "not yet measured" flag. The size must be read before
    // ApplyLanguageCode below changes it.
    if (thisRectTransform == nullptr) {
        thisRectTransform = &rect();
        SizeXValue = thisRectTransform->SizeDelta().x;
        SizeYValue = thisRectTransform->SizeDelta().y;
    }
    // The language controller as the scene holds it; a label never brings one up.
    const LocaleManager* manager = engine::Object::FindObjectOfType<LocaleManager>();
    const bool hasLanguage = manager != nullptr && manager->currentLocale.has_value();
    ApplyLanguageCode(hasLanguage ? &manager->currentLocale->languageLocale : nullptr);
}

void WSA_LanguageWiseSizeChanges::OnLocaleChanged(const Locale& locale) {
    ApplyLanguageCode(&locale.languageLocale);
}

void WSA_LanguageWiseSizeChanges::ApplyLanguageCode(const std::string* code) {
    // Without a measured rectangle the stored size is still 0 by 0 and must not be applied.
    if (thisRectTransform == nullptr)
        return;
    // Starting from the design undoes the previous language. With a design of 200 by 50 and
    // FR_Value 80, "FR" gives 200 by 80 and a following "DE" gives 200 by 50 again.
    thisRectTransform->SetSizeDelta({SizeXValue, SizeYValue});
    if (code == nullptr)
        return;
    // Codes are compared exactly, so a lower-case "fr" keeps the designed size.
    if (*code == "FR")
        thisRectTransform->SetSizeDelta({SizeXValue, FR_Value});
    else if (*code == "PT")
        thisRectTransform->SetSizeDelta({SizeXValue, PT_Value});
    else if (*code == "IT")
        thisRectTransform->SetSizeDelta({SizeXValue, IT_Value});
}

void WSA_LanguageWiseSizeChanges::WriteProperties(nlohmann::json& out) const {
    out["FR_Value"] = FR_Value;
    out["PT_Value"] = PT_Value;
    out["IT_Value"] = IT_Value;
}

void WSA_LanguageWiseSizeChanges::ReadProperties(const nlohmann::json& in,
                                                 engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "WSA_LanguageWiseSizeChanges");
    reader.Float("FR_Value", FR_Value);
    reader.Float("PT_Value", PT_Value);
    reader.Float("IT_Value", IT_Value);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
