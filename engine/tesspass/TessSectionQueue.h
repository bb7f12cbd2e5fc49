#pragma once

#include "engine/tesspass/TessPassBase.h"
#include "engine/tesspass/TessSectionFrame.h"

#include <cstdint>

namespace ZEPH
{
class TessSectionRenderable;

// What the block and water queues share: the queue id, the owner whose frame values they read,
// and the draw of one section's current buffer through the shared quad indices.
class TessSectionQueue : public TessPassBase
{
public:
    std::int32_t getId() const { return m_nId; }
    // Null reads the defaults, counts nothing and finds no water normal texture.
    void setOwner(TessSectionQueueOwner* owner) { m_pOwner = owner; }
    TessSectionQueueOwner* getOwner() const { return m_pOwner; }

protected:
    explicit TessSectionQueue(std::int32_t id) : m_nId(id) {}
    ~TessSectionQueue() = default;

    const TessSectionFrame& sectionFrame() const;
    // The buffer the renderable draws this frame and its quads; false (nothing to draw) for a
    // draw-buffer index above 1, no buffer or no quads.
    static bool drawnBuffer(const TessSectionRenderable& renderable, GPUBuffer*& buffer, std::uint32_t& quads);
    // Counts the draw under the kind, draws the quads (bound only while block rendering is off)
    // and clears the renderable's draw mark.
    void drawSection(Renderer& renderer, TessSectionRenderable& renderable, GPUBuffer* buffer, std::uint32_t quads,
                     std::uint32_t stride, std::int32_t kind);
    void setVector4(std::int32_t location, const void* value) const { setVector4s(location, value, 1); }
    // The given matrix, else the current camera's view-projection; nothing without either.
    void setViewProjection(std::int32_t location, const Matrix4* matrix) const;
    // (x, y, z of the section origin, 1).
    void setSectionPos(std::int32_t location, const TessSectionRenderable& renderable) const;
    void setFloats(std::int32_t location, const void* values, std::uint32_t type) const;

    std::int32_t m_nId;
    TessSectionQueueOwner* m_pOwner = nullptr;
};
}
