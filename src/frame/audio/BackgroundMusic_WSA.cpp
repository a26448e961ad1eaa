#include "frame/audio/BackgroundMusic_WSA.h"
