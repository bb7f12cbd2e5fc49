/*
 * Manages the ownership of a frame buffer's views and attached object. Attaching hands the view
 * over; the one it replaces is notified and deleted first, and passing null just empties the
 * place.
 */
#include "engine/render/FrameBuffer.h"

#include "engine/render/RenderView.h"

namespace ZEPH
{
FrameBuffer::~FrameBuffer()
{
    // Views still attached are deleted without the onDetached call that the detach methods make.
    for (RenderTargetView*& view : m_pColorViews)
    {
        delete view;
        view = nullptr;
    }
    delete m_pDepthStencilView;
    delete m_pAttachedObject;
}

void FrameBuffer::attachRenderTargetView(std::int32_t index, RenderTargetView* view)
{
    if (index < 0 || index >= ColorViewCount)
    {
        delete view;
        return;
    }
    detachRenderTargetView(index);
    m_pColorViews[index] = view;
    // Called once the view is in its slot, so the view can already be found through
    // getRenderTargetView.
    if (view != nullptr)
        view->onAttached(index);
}

void FrameBuffer::detachRenderTargetView(std::int32_t index)
{
    if (index < 0 || index >= ColorViewCount || m_pColorViews[index] == nullptr)
        return;
    m_pColorViews[index]->onDetached();
    delete m_pColorViews[index];
    m_pColorViews[index] = nullptr;
}

void FrameBuffer::attachDepthStencilView(DepthStencilView* view)
{
    detachDepthStencilView();
    m_pDepthStencilView = view;
    if (view != nullptr)
        view->onAttached();
}

void FrameBuffer::detachDepthStencilView()
{
    if (m_pDepthStencilView == nullptr)
        return;
    m_pDepthStencilView->onDetached();
    delete m_pDepthStencilView;
    m_pDepthStencilView = nullptr;
}

RenderTargetView* FrameBuffer::getRenderTargetView(std::int32_t index) const
{
    return index >= 0 && index < ColorViewCount ? m_pColorViews[index] : nullptr;
}

void FrameBuffer::setAttachedObject(AttachedObject* object)
{
    // Setting the same object again must return early, or it would be deleted while still
    // attached.
    if (object == m_pAttachedObject)
        return;
    delete m_pAttachedObject;
    m_pAttachedObject = object;
}
}
