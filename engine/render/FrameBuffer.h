#pragma once

#include "engine/math/Color.h"
#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
class DepthStencilView;
class RenderTargetView;
class Texture;

// Up to four colour views, one depth-stencil view and one attached object, all owned. The
// device back end binds it and attaches storage.
class FrameBuffer : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr std::int32_t ColorViewCount = 4;

    // The object a frame buffer keeps alive with it (a render target's extra storage).
    class AttachedObject : public AllocatedObject<CategorisedAllocPolicy>
    {
    public:
        virtual ~AttachedObject() = default;
    };

    enum ClearFlags : std::uint32_t
    {
        ClearColor = 1,
        ClearDepth = 2,
        ClearStencil = 4,
    };

    FrameBuffer() = default;
    virtual ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    virtual void clear(std::uint32_t flags, const Color& color, float depth, std::int32_t stencil) = 0;
    virtual void bind() = 0;
    virtual void unbind() = 0;
    // An index outside 0..3 is ignored (and the view deleted: the frame buffer owns it).
    virtual void attachRenderTargetView(std::int32_t index, RenderTargetView* view);
    virtual void detachRenderTargetView(std::int32_t index);
    virtual void attachDepthStencilView(DepthStencilView* view);
    virtual void detachDepthStencilView();
    virtual void attachTexture(Texture* texture, std::int32_t attachment) = 0;
    virtual void attachTextureLayer(Texture* texture, std::int32_t attachment, std::int32_t layer) = 0;
    virtual void attachTextureColor0(Texture* texture) = 0;
    virtual void createDepthRenderbuffer(std::uint32_t width, std::uint32_t height) = 0;
    virtual RenderTargetView* getRenderTargetView(std::int32_t index) const;
    virtual DepthStencilView* getDepthStencilView() const { return m_pDepthStencilView; }
    virtual void setAttachedObject(AttachedObject* object);
    virtual AttachedObject* getAttachedObject() const { return m_pAttachedObject; }
    // Device attachment points: 0..3 colour, 4 depth, 5 depth-stencil.
    virtual void setAttachment(std::uint32_t kind) { m_nAttachment = kind; }
    virtual void setColor0Attachment(std::uint32_t kind) { m_nColor0Attachment = kind; }

protected:
    RenderTargetView* m_pColorViews[ColorViewCount] = {};
    DepthStencilView* m_pDepthStencilView = nullptr;
    AttachedObject* m_pAttachedObject = nullptr;
    std::uint32_t m_nAttachment = 0;
    std::uint32_t m_nColor0Attachment = 0;
};
}
