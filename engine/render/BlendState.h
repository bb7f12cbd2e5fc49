#pragma once

#include "engine/math/Color.h"
#include "engine/render/RenderState.h"

namespace ZEPH
{
class BlendState : public RenderState
{
public:
    enum BlendFactor : std::uint32_t
    {
        BF_ZERO,
        BF_ONE,
        BF_SRC_ALPHA,
        BF_DST_ALPHA,
        BF_INV_SRC_ALPHA,
        BF_INV_DST_ALPHA,
        BF_SRC_COLOR,
        BF_DST_COLOR,
        BF_INV_SRC_COLOR,
        BF_INV_DST_COLOR,
        BF_SRC_ALPHA_SAT,
    };
    enum BlendOperation : std::uint32_t
    {
        BOP_ADD,
        BOP_SUB,
        BOP_REV_SUB,
        BOP_MIN,
        BOP_MAX,
    };
    // Bits of colorWriteMask.
    enum ColorMask : std::uint8_t
    {
        CMASK_NONE = 0,
        CMASK_RED = 1,
        CMASK_GREEN = 2,
        CMASK_BLUE = 4,
        CMASK_ALPHA = 8,
        CMASK_ALL = 15,
    };

    // Widest members first, so that no padding lies between them: the renderer compares
    // descriptors byte for byte (see Renderer::setBlendState).
    struct BlendDesc
    {
        BlendFactor srcBlend = BF_ONE;
        BlendFactor dstBlend = BF_ZERO;
        BlendOperation blendOP = BOP_ADD;
        BlendFactor srcAlphaBlend = BF_ONE;
        BlendFactor dstAlphaBlend = BF_ZERO;
        BlendOperation alphaBlendOP = BOP_ADD;
        Color blendFactor{0.0f, 0.0f, 0.0f, 0.0f};
        std::uint8_t colorWriteMask = CMASK_ALL;
        bool blendEnable = false;
        bool alphaToCoverageEnable = false;
        bool independBlendEnable = false;
    };
    static_assert(sizeof(BlendDesc) == 6 * sizeof(BlendFactor) + sizeof(Color) + sizeof(std::uint8_t) + 3 * sizeof(bool),
                  "a blend descriptor holds no padding");

    explicit BlendState(const BlendDesc& desc) : m_desc(desc) {}

    // Makes this the device's blend state, sending only what differs from the last one applied.
    virtual void active() = 0;
    virtual const BlendDesc& getDesc() const { return m_desc; }
    virtual void setDesc(const BlendDesc& desc) = 0;

protected:
    BlendDesc m_desc;
};
}
