#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {
class Image;
}

namespace spotdiff {

struct Locale;

// Shows the current language's version of a picture while it is shown: the packaged picture
// loadFolderName/imageID_<language code>, refreshed on becoming active and on every language
// change. A missing picture leaves the image as it was; doOverrideNativeSize resizes the
// image to a picture it shows.
class LocaleImage : public engine::Behaviour {
  public:
    LocaleImage();

    std::string imageID;
    std::string loadFolderName;
    bool doOverrideNativeSize = false;
    engine::Ref<engine::Image> thisImage;

    void OnLocaleChanged(const Locale& locale);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void Refresh();
};

}  // namespace spotdiff
