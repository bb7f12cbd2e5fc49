/*
 * Moves UI geometry from the library's buffers to the engine GUI render manager and gives the
 * screen target its area. Both draw overloads work in two steps: the buffers queue their batches,
 * then a second call renders them, so neither step can move.
 */
#include "client/gui/GUIRenderTarget.h"

#include "client/gui/GUIGeometryBuffer.h"

#include "engine/guirender/GUIRenderManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/root/Root.h"

#include <CEGUI/RenderQueue.h>

namespace GUI
{
template <typename Base>
void GUIRenderTarget<Base>::draw(const CEGUI::RenderQueue& queue)
{
    queue.draw();
    if (ZEPH::GUIRenderManager* manager = ZEPH::GUIRenderManager::Instance())
        manager->Render(ZEPH::GUIRenderManager::Render_Immediate);
}

template <typename Base>
void GUIRenderTarget<Base>::draw(const CEGUI::GeometryBuffer& buffer)
{
    buffer.draw();
    // Every buffer of this renderer is one of ours; the flush only renders what was queued.
    const_cast<GUIGeometryBuffer&>(static_cast<const GUIGeometryBuffer&>(buffer)).flushBatches();
}

template <typename Base>
void GUIRenderTarget<Base>::setArea(const CEGUI::Rectf& area)
{
    d_area = area;
    // d_area is already stored here, so a handler that reads getArea during the event sees the new
    // area.
    CEGUI::RenderTargetEventArgs args(this);
    this->fireEvent(CEGUI::RenderTarget::EventAreaChanged, args, "");
}

// The template bodies live in this source, so a target over another base class needs its own
// instantiation here to link.
template class GUIRenderTarget<CEGUI::RenderTarget>;
template class GUIRenderTarget<CEGUI::TextureTarget>;

const ZEPH::RenderTarget* uiRenderTarget()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    // Without a Root the UI counts as not blended.
    const bool blended = root != nullptr && root->getRenderSettings().switches().enableUIRenderStageBlend;
    const ZEPH::RenderTargetManager* targets = ZEPH::RenderTargetManager::current();
    return targets != nullptr ? targets->findRenderTarget(blended ? ZEPH::RTI_MainUI : ZEPH::RTI_LDRSceneColorMap)
                              : nullptr;
}

GUIViewportTarget::GUIViewportTarget(GUIRenderer& owner) : GUIRenderTarget<CEGUI::RenderTarget>(owner)
{
    // Read once, at construction; a missing target gives an area of 0 by 0 until setArea is called
    // again.
    const ZEPH::RenderTarget* target = uiRenderTarget();
    const float width = target != nullptr ? float(target->getWidth()) : 0.0f;
    const float height = target != nullptr ? float(target->getHeight()) : 0.0f;
    setArea(CEGUI::Rectf(0.0f, 0.0f, width, height));
}
}
