#pragma once

#include "engine/actor/ActorObject.h"
#include "engine/model/TextureSet.h"

#include <memory>
#include <vector>

namespace ZEPH
{
class SceneNode;
class SkinnedMesh;

// What an actor's merged body draws with: the merged mesh (held through the mesh manager), the
// atlas it samples, and one node a merged piece, whose world matrix places that piece.
struct ActorObject::MergedBodySkin
{
    SkinnedMesh* mesh = nullptr;
    std::unique_ptr<TextureSet> textureSet;
    std::vector<SceneNode*> pieces;
};
}
