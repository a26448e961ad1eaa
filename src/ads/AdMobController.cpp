#include "ads/AdMobController.h"
