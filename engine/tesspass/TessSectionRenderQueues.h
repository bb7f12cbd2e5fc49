#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"

#include <list>

namespace ZEPH
{
class TessRenderable;
class WaterRenderable;

// The frame's list of one section queue: renderables are queued anew each frame and the list is
// emptied at its end, never deleting them.
template <typename R>
class TessSectionQueueList : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    using Renderables = std::list<R*, SA<R*>>;

    void addRenderable(R* renderable) { m_renderables.push_back(renderable); }
    void clearRenderables() { m_renderables.clear(); }
    const Renderables& getRenderables() const { return m_renderables; }

protected:
    Renderables m_renderables;
};

// The block-face queue of one quality level and material kind.
class TessRenderQueue : public TessSectionQueueList<TessRenderable>
{
};

// The water queue of one quality level and kind.
class WaterRenderQueue : public TessSectionQueueList<WaterRenderable>
{
};
}
