#pragma once

#include <vector>

#include "engine/ObjectWorld.h"
#include "platform/DeviceOrientation.h"

namespace platform {

// Orientation for tests, behaving like a phone: the test turns the device (SetAttitude), the
// screen follows under auto-rotation when the reading is usable and its rotation allowed, and
// stays where it is otherwise (unless its own rotation is forbidden, then it turns to an allowed
// one); a fixed request turns the screen at once. Every accepted request
// and switch call is recorded, repeats included. Given a world, a turn between portrait and
// landscape swaps the world's screen width and height, as a phone's screen does.
class RecordingDeviceOrientation : public DeviceOrientation {
  public:
    struct SwitchCall {
        ScreenOrientation orientation;
        bool allowed;
    };

    explicit RecordingDeviceOrientation(engine::ObjectWorld* world = nullptr) : world_(world) {}

    ScreenOrientation Orientation() const override { return shown_; }
    DeviceAttitude Attitude() const override { return attitude_; }

    void SetAttitude(DeviceAttitude attitude) {
        attitude_ = attitude;
        Follow();
    }

    const std::vector<ScreenOrientation>& Requests() const { return requests_; }
    const std::vector<SwitchCall>& SwitchCalls() const { return switches_; }
    // Changes of the shown orientation.
    int Turns() const { return turns_; }

  protected:
    void OnOrientationSet() override {
        const ScreenOrientation requested = RequestedOrientation();
        requests_.push_back(requested);
        if (requested == ScreenOrientation::AutoRotation)
            Follow();
        else
            Show(requested);
    }

    void OnRotationAllowedSet(ScreenOrientation orientation, bool allowed) override {
        switches_.push_back({orientation, allowed});
        Follow();
    }

  private:
    void Follow() {
        if (RequestedOrientation() != ScreenOrientation::AutoRotation)
            return;
        const auto wanted = FromAttitude(attitude_);
        if (wanted && IsRotationAllowed(*wanted)) {
            Show(*wanted);
            return;
        }
        // A screen left showing a forbidden rotation turns to an allowed one, its own family
        // first.
        if (IsRotationAllowed(shown_))
            return;
        const bool portrait = IsPortraitFamily(shown_);
        if (const auto same = AllowedInFamily(portrait))
            Show(*same);
        else if (const auto other = AllowedInFamily(!portrait))
            Show(*other);
    }

    void Show(ScreenOrientation orientation) {
        if (orientation == shown_)
            return;
        const bool familyChanges = IsPortraitFamily(orientation) != IsPortraitFamily(shown_);
        shown_ = orientation;
        ++turns_;
        if (familyChanges && world_ != nullptr)
            world_->SetScreenSize(world_->Screen().height, world_->Screen().width);
    }

    engine::ObjectWorld* world_;
    ScreenOrientation shown_ = ScreenOrientation::Portrait;
    DeviceAttitude attitude_ = DeviceAttitude::Portrait;
    std::vector<ScreenOrientation> requests_;
    std::vector<SwitchCall> switches_;
    int turns_ = 0;
};

}  // namespace platform
