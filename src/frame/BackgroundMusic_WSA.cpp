#include "frame/BackgroundMusic_WSA.h"
