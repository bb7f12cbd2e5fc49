#pragma once

// The material's counting lives beside the material's own script class.
#include "engine/rendercore/bindings/MaterialScriptRef.h"
