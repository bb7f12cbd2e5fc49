#pragma once

#include "engine/root/RootStartup.h"

namespace ZEPH
{
// The creation and destruction of the root's start-up slot NAME for the managers above the
// root (meshes, animations, skeletons, render core, scene, actors, effects, tess); null for
// another slot.
const RootStartup::Step* findEngineStartupSlot(const char* name);
}
