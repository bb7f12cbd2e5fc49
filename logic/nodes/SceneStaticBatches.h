#pragma once

#include "engine/memory/String.h"

namespace QUADRON
{
class Scene;

// The editor's save: hands every part and part operation with a batch name, and every mesh part
// that may join a static batch, to the world's static batch manager under the map's name.
// (Collection lives above the scene, beside the part kinds it reads.)
void collectStaticBatches(Scene& scene, const ZEPH::String& mapName);
}
