#pragma once

#include "client/scene/RenderableBase.h"
#include "engine/scene/Octree.h"

template <>
struct ZEPH::OctreeTypeName<QUADRON::RenderableBase>
{
    static constexpr const char* value = "class QUADRON::RenderableBase";
};

namespace QUADRON
{
// The client scene's index of its drawables.
using RenderableOctree = ZEPH::Octree<RenderableBase>;
}
