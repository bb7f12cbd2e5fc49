#pragma once

#include "engine/rendercore/Renderable.h"

#include <cstdint>

namespace ZEPH
{
class Mesh;
class RenderLevelList;

// A renderable drawn from a mesh: its mesh of a detail level (0 the main mesh), null when it
// has none.
class AbstractRender : public Renderable
{
public:
    using Renderable::Renderable;
    virtual Mesh* getMesh(std::int32_t lod) const = 0;

    // A primary that is not visible keeps its objects out of the sorted list.
    bool visible = true;
    // Copied from the main mesh before a sort.
    float sortValue = 0.0f;
    // Opacity: the built-in sorted order draws the most opaque first.
    float alpha = 0.0f;
    // The list that filed it last; not owned.
    RenderLevelList* renderList = nullptr;
};
}
