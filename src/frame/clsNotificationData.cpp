#include "frame/clsNotificationData.h"
