/*
 * Finishes a found mark's fill through one routine, SetFillData, reached by a delayed call after
 * enabling and directly on disabling.
 */
#include "play/ManageCorrectAttemptAnimation.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/Image.h"
#include "engine/ObjectPath.h"
#include "engine/PropertyReader.h"

namespace spotdiff {

namespace {

constexpr const char* kFillCall = "SetFillData";

}  // namespace

void ManageCorrectAttemptAnimation::OnEnable() {
    // Enabling again within the delay leaves one pending call, timed from the latest enabling.
    CancelInvoke(kFillCall);
    Invoke(kFillCall, kFillDelay, [this] { SetFillData(); });
}

void ManageCorrectAttemptAnimation::OnDisable() {
    // Drops the pending call, since the fill is completed right here.
    CancelInvoke(kFillCall);
    SetFillData();
}

void ManageCorrectAttemptAnimation::SetFillData() {
    if (idleAnim && !idleAnim->ActiveSelf())
        idleAnim->SetActive(true);
    auto* image = gameObject()->GetComponent<engine::Image>();
    if (image == nullptr)
        return;
    const float fill = image->FillAmount();
    // A fill of 0.4 becomes 1, while 0 stays 0, so an unstarted mark is not filled.
    if (fill > 0.0f && fill < 1.0f)
        image->SetFillAmount(1.0f);
}

void ManageCorrectAttemptAnimation::WriteProperties(nlohmann::json& out) const {
    // The key is left out when there is no idle object or no relative path leads to it.
    if (const engine::GameObject* idle = idleAnim.Get()) {
        if (auto path = engine::RelativePath(*gameObject(), *idle))
            out["idleAnim"] = *path;
    }
}

void ManageCorrectAttemptAnimation::ReadProperties(const nlohmann::json& in,
                                                   engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "ManageCorrectAttemptAnimation");
    std::string path;
    if (reader.String("idleAnim", path)) {
        idleAnim = engine::FindRelative(*gameObject(), path);
        // A path that finds nothing is reported and leaves idleAnim empty, which SetFillData
        // tolerates.
        if (!idleAnim)
            reader.Error("idleAnim", "no object at \"" + path + "\"");
    }
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
