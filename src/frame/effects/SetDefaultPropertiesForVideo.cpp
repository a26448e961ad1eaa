#include "frame/effects/SetDefaultPropertiesForVideo.h"
