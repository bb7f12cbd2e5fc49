#pragma once

#include "engine/rendercore/Renderable.h"

#include <cstdint>

namespace ZEPH
{
class Mesh;

// A renderable drawn from a mesh: its mesh of a detail level (0 the main mesh), null when it
// has none.
class AbstractRender : public Renderable
{
public:
    using Renderable::Renderable;
    virtual Mesh* getMesh(std::int32_t lod) const = 0;
};
}
