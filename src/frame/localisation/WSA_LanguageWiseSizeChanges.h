#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Notice.h"

namespace engine {
class RectTransform;
}

namespace spotdiff {

struct Locale;

// A label whose height depends on the language: in French ("FR"), Portuguese ("PT") and
// Italian ("IT") its size delta takes that language's height with the designed width; every
// other language gets the designed size back. Applied when the label is shown, for the
// language controller's current language (the designed size alone while there is none), and
// on each language change while it is shown.
//
// The designed size is the size delta the label has when first shown. It is remembered once:
// a label hidden and shown again while a longer language is current would otherwise take that
// language's height as its design and keep it in every language.
class WSA_LanguageWiseSizeChanges : public engine::Behaviour {
  public:
    WSA_LanguageWiseSizeChanges();

    float FR_Value = 0.0f;
    float PT_Value = 0.0f;
    float IT_Value = 0.0f;
    // The rectangle of its own object, taken when it is first shown; lives with the component.
    engine::RectTransform* thisRectTransform = nullptr;
    float SizeXValue = 0.0f;
    float SizeYValue = 0.0f;

    void OnLocaleChanged(const Locale& locale);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;

  private:
    // Designed size first, then the language's height, if it has one.
    void ApplyLanguageCode(const std::string* code);
};

}  // namespace spotdiff
