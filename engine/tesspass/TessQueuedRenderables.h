#pragma once

#include "engine/memory/StlAllocator.h"

#include <list>

namespace ZEPH
{
// The renderables a tess pass draws this frame, in the order they were queued; the owner empties
// the list when the frame ends. One renderable may be queued more than once a frame.
template <typename R, typename List = std::list<R*, SA<R*>>>
class TessQueuedRenderables
{
public:
    using Renderables = List;

    void addRenderable(R* renderable) { m_renderables.push_back(renderable); }
    // Every entry of the renderable, for one freed before the frame's passes draw it. Linear in
    // the list, so the draw loop stays a plain walk.
    void removeRenderable(R* renderable) { std::erase(m_renderables, renderable); }
    void clearRenderables() { m_renderables.clear(); }
    const Renderables& getRenderables() const { return m_renderables; }

protected:
    TessQueuedRenderables() = default;
    ~TessQueuedRenderables() = default;

    Renderables m_renderables;
};
}
