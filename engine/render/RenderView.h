/*
 * Describes what can be attached to a frame buffer: the base keeps the kind and format, and the
 * two derived classes add a size and attach callbacks. Their constructors fix the kind, so code
 * holding a RenderView pointer can tell from getKind() which one it has. Nothing here calls the
 * device.
 */
#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
class Texture;

// A colour or depth-stencil attachment of a frame buffer.
class RenderView : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum Kind : std::uint32_t
    {
        RenderTarget = 0,
        DepthStencil = 1,
    };

    RenderView(std::uint32_t kind, std::uint16_t format) : m_nKind(kind), m_nFormat(format) {}
    // Virtual, so that deleting through a RenderView pointer runs the derived destructor.
    virtual ~RenderView() = default;

    virtual std::uint32_t getKind() const { return m_nKind; }
    virtual std::uint16_t getFormat() const { return m_nFormat; }

protected:
    std::uint32_t m_nKind;
    std::uint16_t m_nFormat;
};

class RenderTargetView : public RenderView
{
public:
    RenderTargetView(std::uint16_t format, std::uint32_t width, std::uint32_t height)
        : RenderView(RenderTarget, format), m_nWidth(width), m_nHeight(height)
    {
    }

    // Keeps the index as given, unchecked, until onDetached puts back -1, which stands for not
    // attached.
    virtual void onAttached(std::int32_t index) { m_nAttachIndex = index; }
    virtual void onDetached() { m_nAttachIndex = -1; }
    virtual std::int32_t getAttachIndex() const { return m_nAttachIndex; }
    virtual std::uint32_t getWidth() const { return m_nWidth; }
    virtual std::uint32_t getHeight() const { return m_nHeight; }

protected:
    std::int32_t m_nAttachIndex = -1;
    std::uint32_t m_nWidth;
    std::uint32_t m_nHeight;
};

class DepthStencilView : public RenderView
{
public:
    DepthStencilView(std::uint16_t format, bool useTexture, std::uint32_t width, std::uint32_t height)
        : RenderView(DepthStencil, format), m_nWidth(width), m_nHeight(height), m_bUseTexture(useTexture)
    {
    }

    virtual void onAttached() {}
    virtual void onDetached() {}
    virtual std::uint32_t getWidth() const { return m_nWidth; }
    virtual std::uint32_t getHeight() const { return m_nHeight; }
    // Tries the depth formats in the engine's order; the textures' issue provides it.
    virtual void createTexture() {}

    bool isUseTexture() const { return m_bUseTexture; }
    Texture* getTexture() const { return m_pTexture; }

protected:
    std::uint32_t m_nWidth;
    std::uint32_t m_nHeight;
    bool m_bUseTexture;
    // Stays null unless a deriving class sets it, so getTexture() can return null even when
    // isUseTexture() is true. The destructor here does not delete it.
    Texture* m_pTexture = nullptr;
};
}
