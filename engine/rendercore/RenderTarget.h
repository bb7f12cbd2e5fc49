#pragma once

#include "engine/math/Color.h"
#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
class DepthStencilView;
class Image;
class Texture;

// Up to four colour textures with an optional depth-stencil view, sized absolutely or as a
// fraction of the screen. The device back end creates, binds and clears it.
class RenderTarget : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr std::uint32_t MaxColourCount = 4;

    // The size follows the creation flag: a fraction of the screen (at least 1 pixel each way)
    // or the truncated numbers; an unknown flag is logged and leaves the size 0.
    RenderTarget(std::uint32_t id, std::uint32_t creationFlags, float widthOrScale, float heightOrScale,
                 std::uint32_t colourCount, std::uint16_t format0, std::uint16_t format1, std::uint16_t format2,
                 std::uint16_t format3, bool hasDepth, bool flag, bool multiResolution, std::uint32_t screenWidth,
                 std::uint32_t screenHeight);
    virtual ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // The colour attachment 0 as a new image the caller owns; null when it cannot be read.
    virtual Image* readToImage() = 0;
    virtual void setDebugLabel(const char* text) = 0;
    virtual bool doCreate() = 0;
    virtual bool begin(bool clearColour, const Color& colour, bool clearDepth, float depth, bool clearStencil,
                       std::uint8_t stencil) = 0;
    virtual bool end() = 0;
    virtual void clear(bool clearColour, const Color& colour, bool clearDepth, float depth, bool clearStencil,
                       std::uint8_t stencil) = 0;
    // The new window size.
    virtual void doOnResize(std::uint32_t width, std::uint32_t height) = 0;
    virtual void clearDepth() = 0;

    std::uint32_t getId() const { return m_nId; }
    std::uint32_t getWidth() const { return m_nWidth; }
    std::uint32_t getHeight() const { return m_nHeight; }
    std::uint16_t getFormat(std::uint32_t index) const { return index < MaxColourCount ? m_formats[index] : 0; }
    std::uint32_t getColourCount() const { return m_nColourCount; }
    std::uint32_t getCreationFlags() const { return m_nCreationFlags; }
    bool hasDepth() const { return m_bHasDepth; }
    bool isDepthTexture() const { return m_bDepthTexture; }
    Texture* getColourTexture(std::uint32_t index) const
    {
        return index < MaxColourCount ? m_colourTextures[index] : nullptr;
    }
    DepthStencilView* getDepthStencilView() const { return m_pDepthStencilView; }
    // The depth view's texture, when the depth is sampleable.
    Texture* getDepthTexture() const;
    bool isViewportHandled() const { return m_bViewportHandled; }
    void setViewportHandled(bool handled) { m_bViewportHandled = handled; }
    std::uint32_t getLastBeginFrame() const { return m_nLastBeginFrame; }
    void setLastBeginFrame(std::uint32_t frame) { m_nLastBeginFrame = frame; }

protected:
    std::uint16_t m_formats[MaxColourCount] = {};
    bool m_bFlag = false;
    std::uint32_t m_nId;
    bool m_bHasDepth;
    bool m_bDepthTexture = false;
    bool m_bSecondFlag = false;
    std::uint32_t m_nWidth = 0;
    std::uint32_t m_nHeight = 0;
    bool m_bViewportHandled = false;
    Texture* m_colourTextures[MaxColourCount] = {};
    DepthStencilView* m_pDepthStencilView = nullptr;
    std::uint32_t m_nLastBeginFrame = 0;
    std::uint32_t m_nCreationFlags;
    float m_fWidthOrScale;
    float m_fHeightOrScale;
    bool m_bMultiResolution;
    std::uint32_t m_nColourCount;
};
}
