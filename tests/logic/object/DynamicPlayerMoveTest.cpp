#include "tests/logic/object/MoveControllerSupport.h"
