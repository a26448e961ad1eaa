/*
 * Enabling and a language change both lead to Refresh, which asks LocaleManager for the picture of
 * the current language and puts it on the image found in Awake. Until Awake has run there is no
 * image, and Refresh returns without effect.
 */
#include "frame/localisation/LocaleImage.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/PropertyReader.h"
#include "frame/localisation/LocaleManager.h"

namespace spotdiff {

LocaleImage::LocaleImage() {
    ListenWhileEnabled(LocaleManager::OnLocaleChangedEvent,
                       [this](const Locale& locale) { OnLocaleChanged(locale); });
}

void LocaleImage::Awake() {
    thisImage = gameObject()->GetComponent<engine::Image>();
}

void LocaleImage::OnEnable() {
    Refresh();
}

// The event's locale is unused: Refresh reads the manager's state, so that must already be
// switched when the event arrives.
void LocaleImage::OnLocaleChanged(const Locale& /*locale*/) {
    Refresh();
}

void LocaleImage::Refresh() {
    engine::Image* image = thisImage.Get();
    if (imageID.empty() || image == nullptr)
        return;
    const LocaleManager* manager = LocaleManager::Instance();
    if (manager == nullptr)
        return;
    auto sprite = manager->GetSpriteFromID(loadFolderName, imageID);
    // With no picture for this language the previous one stays.
    if (!sprite)
        return;
    // For example, folder "Pics", ID "title" and language "EN" give "Pics/title_EN".
    const std::string path =
        loadFolderName + "/" + imageID + "_" +
        (manager->currentLocale ? manager->currentLocale->languageLocale : std::string());
    image->SetSprite(std::move(sprite), path);
    // Comes after SetSprite because the native size derives from the new sprite.
    if (doOverrideNativeSize)
        image->SetNativeSize();
}

void LocaleImage::WriteProperties(nlohmann::json& out) const {
    out["imageID"] = imageID;
    out["loadFolderName"] = loadFolderName;
    out["doOverrideNativeSize"] = doOverrideNativeSize;
}

void LocaleImage::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "LocaleImage");
    reader.String("imageID", imageID);
    reader.String("loadFolderName", loadFolderName);
    reader.Bool("doOverrideNativeSize", doOverrideNativeSize);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
