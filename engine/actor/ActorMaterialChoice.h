#pragma once

#include "engine/actor/ActorMaterialId.h"
#include "engine/actor/MaterialKeys.h"

namespace ZEPH
{
// The rendering path a lookup runs on: OpenGL ES 3 with the new lighting, and deferred rendering.
struct ActorMaterialPath
{
    bool es3 = false;
    bool deferred = false;
};

// Which entry of the built-in table serves a key on a path.
ActorMaterial chooseSkinMaterial(const SkinMaterialKey& key, ActorMaterialPath path);
ActorMaterial chooseStaticMaterial(const StaticMaterialKey& key, ActorMaterialPath path);
// A part: opaque parts share "PartMaterial"; transparent ones go by second UV set and path.
ActorMaterial choosePartMaterial(bool secondUV, bool transparent, ActorMaterialPath path);
ActorMaterial choosePartBatchMaterial(bool highQuality, ActorMaterialPath path);
}
