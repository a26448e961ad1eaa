#include "frame/demo.h"
