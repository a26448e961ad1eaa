/*
 * Looks up the current device plug-in through engine::CurrentInstance, with default construction
 * and destruction.
 */
#include "platform/DevicePlugin.h"

namespace platform {

DevicePlugin::DevicePlugin() = default;

DevicePlugin::~DevicePlugin() = default;

DevicePlugin* DevicePlugin::Current() {
    return engine::CurrentInstance<DevicePlugin>::Get();
}

}  // namespace platform
