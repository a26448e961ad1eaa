#pragma once

#include <string>
#include <utility>

namespace engine {

// The maker's device plug-in: what the device itself says about rotation, asked for by the
// orientation controller at start-up and on every focus gain.
//
// This class is also the local stand-in: it answers what it was last told, auto-rotate on and
// a "portrait" device until then. A real plug-in overrides the two queries. Code that finds
// no plug-in at all assumes the same two defaults.
//
// Main loop only. The most recently constructed plug-in still alive is current on its thread.
class DevicePlugin {
  public:
    DevicePlugin();
    virtual ~DevicePlugin();
    DevicePlugin(const DevicePlugin&) = delete;
    DevicePlugin& operator=(const DevicePlugin&) = delete;

    static DevicePlugin* Current();

    // The device's auto-rotate setting is on.
    virtual bool getOrientationFlag() const { return orientationFlag_; }
    // The device's natural orientation: "portrait" for a portrait device; any other text
    // means landscape.
    virtual std::string getScreenOrientation() const { return screenOrientation_; }

    // Stand-in answers; read by the next query.
    void SetOrientationFlag(bool autoRotateOn) { orientationFlag_ = autoRotateOn; }
    void SetScreenOrientation(std::string defaultOrientation) {
        screenOrientation_ = std::move(defaultOrientation);
    }

    static constexpr bool kDefaultOrientationFlag = true;
    static constexpr const char* kDefaultScreenOrientation = "portrait";

  private:
    bool orientationFlag_ = kDefaultOrientationFlag;
    std::string screenOrientation_ = kDefaultScreenOrientation;
    DevicePlugin* previous_ = nullptr;
};

}  // namespace engine
