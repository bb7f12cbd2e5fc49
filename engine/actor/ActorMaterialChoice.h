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
// A part's shared material, by second UV set, quality and path. All eight blend: the render
// queue, not the material, sets opaque, alpha-tested and translucent parts apart.
ActorMaterial choosePartMaterial(bool secondUV, bool highQuality, ActorMaterialPath path);
ActorMaterial choosePartBatchMaterial(bool highQuality, ActorMaterialPath path);
}
