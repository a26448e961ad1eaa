#pragma once

#include <string>
#include <string_view>

#include "engine/CurrentInstance.h"
#include "platform/SystemLanguage.h"

namespace platform {

// The region the device is set up for, as an ISO 3166 two-letter code ("DE", "GB"); the
// consent questions depend on it.
//
// Main loop only. The most recently constructed source still alive is current on its thread;
// with none, the region is not known and callers keep what they stored.
class DeviceRegion {
  public:
    DeviceRegion();
    virtual ~DeviceRegion();
    DeviceRegion(const DeviceRegion&) = delete;
    DeviceRegion& operator=(const DeviceRegion&) = delete;

    static DeviceRegion* Current();

    // The region code in capitals; empty when the device names none.
    virtual std::string Region() const = 0;

    // The region part of a POSIX locale name (language[_script][_region][.codeset][@modifier],
    // "-" read as "_"): the first part after the language of exactly two letters, in capitals;
    // empty for "C", "POSIX", "en" and the like.
    static std::string FromLocale(std::string_view locale);

  private:
    engine::CurrentInstance<DeviceRegion> current_{this};
};

// The desktop's region: that of the locale the system language is read from (LC_ALL,
// LC_MESSAGES, LANG), at each call.
class DesktopDeviceRegion : public DeviceRegion {
  public:
    std::string Region() const override;
};

}  // namespace platform
