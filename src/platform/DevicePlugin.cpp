#include "platform/DevicePlugin.h"

namespace platform {

namespace {

thread_local DevicePlugin* current = nullptr;

}  // namespace

DevicePlugin::DevicePlugin() : previous_(current) {
    current = this;
}

DevicePlugin::~DevicePlugin() {
    if (current == this)
        current = previous_;
}

DevicePlugin* DevicePlugin::Current() {
    return current;
}

}  // namespace platform
