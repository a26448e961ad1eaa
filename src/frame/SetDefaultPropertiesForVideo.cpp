#include "frame/SetDefaultPropertiesForVideo.h"
