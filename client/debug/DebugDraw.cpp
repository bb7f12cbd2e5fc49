#include "client/debug/DebugDraw.h"
