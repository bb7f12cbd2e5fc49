#pragma once

// The GUI system's operations that need the managers and windows (Initialize, LoadGUIResource,
// Destroy, OnSized, SetRootWindow, the frame's update and render) are declared with the class,
// which lower modules read for its sizes, and defined in this module: a caller of them includes
// this header, so that it links this module.
#include "engine/gui/GUISystem.h"
