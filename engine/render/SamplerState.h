#pragma once

#include "engine/math/Color.h"
#include "engine/render/RenderState.h"

#include <cstdint>

namespace ZEPH
{
// Filters and wrap modes of a texture unit. Samplers are shared and applied per texture, so
// active() does nothing; applyToTexture binds the texture and sets its parameters.
class SamplerState : public RenderState
{
public:
    enum AddressMode : std::uint32_t
    {
        AM_WRAP,
        AM_MIRROR,
        AM_CLAMP,
        AM_BORDER,
    };
    enum FilterOption : std::uint32_t
    {
        FO_NONE,
        FO_POINT,
        FO_LINEAR,
        FO_ANISOTROPIC,
    };

    // Hashed byte by byte (60 bytes): the padding after maxAnisotropy is kept zero by the
    // constructor so that equal descriptors hash alike.
    struct SamplerDesc
    {
        FilterOption minFilter = FO_LINEAR;
        FilterOption magFilter = FO_LINEAR;
        FilterOption mipFilter = FO_NONE;
        AddressMode addrUMode = AM_WRAP;
        AddressMode addrVMode = AM_WRAP;
        AddressMode addrWMode = AM_WRAP;
        std::uint8_t maxAnisotropy = 1;
        std::uint8_t padding[3] = {0, 0, 0};
        ComparisonFunc cmpFunc = CF_NEVER;
        Color borderColor{0.0f, 0.0f, 0.0f, 0.0f};
        std::int32_t minLOD = 0;
        std::int32_t maxLOD = 1000;
        float mipLODBias = 0.0f;
    };
    static_assert(sizeof(SamplerDesc) == 60, "the sampler hash covers exactly the descriptor's 60 bytes");
    // The limits most of the engine's samplers share: 16-times anisotropy, an opaque black
    // border and every level of detail; filters and address modes are the caller's.
    static SamplerDesc engineDesc()
    {
        SamplerDesc desc;
        desc.maxAnisotropy = 16;
        desc.borderColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
        desc.minLOD = -1000;
        desc.maxLOD = 1000;
        return desc;
    }

    explicit SamplerState(const SamplerDesc& desc);
    // A copy of another state's descriptor keeps its hash: there is no need to hash it again.
    explicit SamplerState(const SamplerState& source);

    virtual void active() {}
    // Binds the texture (GL name, texture type 3 cube map, 4 array, else 2-D) on the unit, or on
    // the active unit for -1, and sets its filters and wrap modes. Levels is how many levels of
    // detail the texture holds: no more are asked for, so a texture of fewer levels than the
    // descriptor allows is still sampled (never incomplete).
    virtual void applyToTexture(std::uint32_t textureType, std::uint32_t textureName, std::int32_t unit,
                                std::uint32_t levels) = 0;
    virtual const SamplerDesc& getDesc() const { return m_desc; }
    // Nothing happens when the new descriptor hashes like the current one.
    virtual void setDesc(const SamplerDesc& desc) = 0;
    virtual std::uint32_t computeHash();
    virtual std::uint32_t getHash() const { return m_nHash; }

    // 32-bit FNV-1a over the descriptor's bytes.
    static std::uint32_t hashDesc(const SamplerDesc& desc);
    // Byte for byte, as the hash reads them (padding aside): equal descriptors hash alike.
    static bool sameDesc(const SamplerDesc& a, const SamplerDesc& b);

    // A state the renderer hands to every owner of its description: whoever would change a
    // description in place takes a copy of its own first (Material::getOwnSamplerState).
    bool isShared() const { return m_bShared; }
    void markShared() { m_bShared = true; }

protected:
    SamplerDesc m_desc;
    std::uint32_t m_nHash = 0;
    bool m_bShared = false;
};
}
