/*
 * Draws a first-person queue into the current render target with a separate depth view attached,
 * then attaches the target's own view again. The view is made at the first draw that needs it and
 * kept in the pass. Live passes form a linked list through s_pFirst, from which releaseAll()
 * reaches their views without destroying the passes.
 */
#include "engine/scenerender/SceneFirstPersonDepth.h"

#include "engine/debug/GPUTimer.h"
#include "engine/math/Color.h"
#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetManager.h"

namespace ZEPH
{
SceneFirstPersonDepth::SceneFirstPersonDepth() : m_pNext(s_pFirst) { s_pFirst = this; }

SceneFirstPersonDepth::~SceneFirstPersonDepth()
{
    release();
    // Walking the links rather than the passes lets the head and a later entry be unlinked by the
    // same assignment.
    for (SceneFirstPersonDepth** link = &s_pFirst; *link != nullptr; link = &(*link)->m_pNext)
    {
        if (*link == this)
        {
            *link = m_pNext;
            break;
        }
    }
}

void SceneFirstPersonDepth::release()
{
    delete m_pView;
    m_pView = nullptr;
}

void SceneFirstPersonDepth::releaseAll()
{
    for (SceneFirstPersonDepth* pass = s_pFirst; pass != nullptr; pass = pass->m_pNext)
        pass->release();
}

void SceneFirstPersonDepth::render(RenderQueue& queue)
{
    if (queue.getRenderables().empty())
        return;
    const bool timed = GPUTimer::IsActive();
    if (timed)
        GPUTimer::Begin("(rs)FPV");
    const RenderTargetManager* targets = RenderTargetManager::current();
    RenderTarget* target = targets != nullptr ? targets->findRenderTarget(targets->getCurrentTarget()) : nullptr;
    DepthStencilView* own = target != nullptr ? target->getDepthStencilView() : nullptr;
    Renderer* renderer = Renderer::current();
    DepthStencilView* extra = nullptr;
    if (own != nullptr && renderer != nullptr)
    {
        // The view must match the target's size; its format is taken from the target's own depth
        // view.
        if (m_pView == nullptr || m_pView->getWidth() != target->getWidth() ||
            m_pView->getHeight() != target->getHeight())
        {
            DepthStencilView* view =
                renderer->createDepthStencilView(own->getFormat(), target->getWidth(), target->getHeight());
            release();
            m_pView = view;
        }
        extra = m_pView;
    }
    if (extra != nullptr)
    {
        extra->onAttached();
        target->begin(false, Color(), true, 1.0f, false, 0);
    }
    // Without an extra view the queue is still drawn and emptied, against whatever depth is
    // attached.
    queue.renderQueue(false);
    queue.clearRenderables();
    if (extra != nullptr)
        own->onAttached();
    if (timed)
        GPUTimer::End();
}
}
