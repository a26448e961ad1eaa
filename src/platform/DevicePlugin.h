#pragma once

#include <string>
#include <utility>

#include "engine/CurrentInstance.h"
#include "engine/Result.h"

namespace platform {

// Why the device did not answer a query.
enum class DeviceQueryError {
    None,
    Unanswered,  // the device's own service failed or is not reachable
};

// The maker's device plug-in: what the device itself says about rotation, asked for by the
// orientation controller at start-up and on every focus gain, and its screen brightness and
// free storage, asked for by the profile controller.
//
// This class is also the local stand-in: it answers what it was last told, auto-rotate on, a
// "portrait" device, brightness 100 and an unknown (empty) free storage until then. A real
// plug-in overrides the queries; a query that fails says so in its result, and callers fall
// back as if there were no plug-in. Code that finds no plug-in at all assumes the rotation
// defaults.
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

    // The screen brightness, as the device's own brightness setting reads.
    virtual engine::Result<int, DeviceQueryError> DeviceBrightness() const {
        return engine::Result<int, DeviceQueryError>::Success(brightness_);
    }
    // Free internal storage as text: a whole number followed by "MB", possibly followed by "|"
    // and more ("2048MB|512MB"); empty when the device does not tell.
    virtual engine::Result<std::string, DeviceQueryError> GetInternalStorageSizeinMB() const {
        return engine::Result<std::string, DeviceQueryError>::Success(storage_);
    }

    // Stand-in answers; read by the next query.
    void SetOrientationFlag(bool autoRotateOn) { orientationFlag_ = autoRotateOn; }
    void SetScreenOrientation(std::string defaultOrientation) {
        screenOrientation_ = std::move(defaultOrientation);
    }

    void SetDeviceBrightness(int brightness) { brightness_ = brightness; }
    void SetInternalStorageSizeinMB(std::string storage) { storage_ = std::move(storage); }

    static constexpr bool kDefaultOrientationFlag = true;
    static constexpr const char* kDefaultScreenOrientation = "portrait";
    static constexpr int kDefaultBrightness = 100;

  private:
    bool orientationFlag_ = kDefaultOrientationFlag;
    std::string screenOrientation_ = kDefaultScreenOrientation;
    int brightness_ = kDefaultBrightness;
    std::string storage_;
    engine::CurrentInstance<DevicePlugin> current_{this};
};

}  // namespace platform
