/*
 * Picks the buffer a section draws, sets its uniforms and issues the draw, reading frame values
 * through the owner. drawnBuffer supplies the buffer and quad count that drawSection takes, so a
 * false result means there is nothing to pass on.
 */
#include "engine/tesspass/TessSectionQueue.h"

#include "engine/render/RenderInput.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/TessSectionRenderable.h"

namespace ZEPH
{
namespace
{
// sectionFrame returns a reference, so the values used without an owner must outlive the call.
const TessSectionFrame kDefaultSectionFrame{};
}

const TessSectionFrame& TessSectionQueue::sectionFrame() const
{
    return m_pOwner != nullptr ? m_pOwner->getSectionFrame() : kDefaultSectionFrame;
}

bool TessSectionQueue::drawnBuffer(const TessSectionRenderable& renderable, GPUBuffer*& buffer, std::uint32_t& quads)
{
    const std::uint16_t index = renderable.getDrawBuffer();
    // There are two buffer slots, so a higher index is turned away before the getters see it.
    if (index > 1)
        return false;
    buffer = renderable.getBuffer(index);
    quads = renderable.getBufferQuads(index);
    return buffer != nullptr && quads != 0;
}

void TessSectionQueue::drawSection(Renderer& renderer, TessSectionRenderable& renderable, GPUBuffer* buffer,
                                   std::uint32_t quads, std::uint32_t stride, std::int32_t kind)
{
    const TessSectionFrame& frame = sectionFrame();
    // Counting does not depend on blockRender, which only the draw below receives.
    if (frame.countBatches && m_pOwner != nullptr)
        m_pOwner->addBatchInfo(kind, static_cast<std::int32_t>(quads));
    // Ten quads ask for 40 vertices and 60 indices.
    drawBuffers(renderer, buffer, stride, renderable.getIndexBuffer(), 2, 4 * quads, 6 * quads,
                RenderInput::TriangleList, frame.blockRender);
    renderable.setDrawMark(0);
}

void TessSectionQueue::setViewProjection(std::int32_t location, const Matrix4* matrix) const
{
    // A given matrix wins over the camera, which is how a caller draws from another viewpoint.
    if (matrix != nullptr)
        setMatrix(location, *matrix);
    else if (const Camera* camera = Camera::getActiveCamera())
        setMatrix(location, camera->getViewProjectionMatrix());
}

void TessSectionQueue::setSectionPos(std::int32_t location, const TessSectionRenderable& renderable) const
{
    const Vector3& origin = renderable.getOrigin();
    const Vector4 position(origin.x, origin.y, origin.z, 1.0f);
    setVector4(location, &position);
}

void TessSectionQueue::setFloats(std::int32_t location, const void* values, std::uint32_t type) const
{
    m_pProgram->setUniform(location, values, type, 1);
}
}
