#pragma once

#include "engine/render/RenderState.h"

#include <type_traits>

namespace ZEPH
{
class DepthStencilState : public RenderState
{
public:
    enum StencilOperation : std::uint32_t
    {
        SOP_KEEP,
        SOP_ZERO,
        SOP_REPLACE,
        SOP_INCR,
        SOP_DECR,
        SOP_INVERT,
        SOP_INCR_WRAP,
        SOP_DECR_WRAP,
    };

    // Widest members first, so that no padding lies between them: the renderer compares
    // descriptors byte for byte (see Renderer::setDepthStencilState).
    struct DepthStencilDesc
    {
        ComparisonFunc depthFunc = CF_LESS;
        ComparisonFunc frontStencilFunc = CF_ALWAYS;
        StencilOperation frontStencilFailOP = SOP_KEEP;
        StencilOperation frontStencilDepthFailOP = SOP_INCR;
        StencilOperation frontStencilPassOP = SOP_KEEP;
        std::uint32_t frontStencilRef = 1;
        ComparisonFunc backStencilFunc = CF_ALWAYS;
        StencilOperation backStencilFailOP = SOP_KEEP;
        StencilOperation backStencilDepthFailOP = SOP_DECR;
        StencilOperation backStencilPassOP = SOP_KEEP;
        std::uint32_t backStencilRef = 1;
        std::uint16_t frontStencilReadMask = 0xFFFF;
        std::uint16_t frontStencilWriteMask = 0xFFFF;
        std::uint16_t backStencilReadMask = 0xFFFF;
        std::uint16_t backStencilWriteMask = 0xFFFF;
        bool depthEnable = true;
        bool writeDepth = true;
        bool frontStencilEnable = false;
        bool backStencilEnable = false;
    };
    static_assert(std::has_unique_object_representations_v<DepthStencilDesc>,
                  "a depth-stencil descriptor holds no padding");

    explicit DepthStencilState(const DepthStencilDesc& desc) : m_desc(desc) {}

    // Sends what differs from the renderer's last applied descriptor (everything before the first).
    virtual void active() = 0;
    // In place of active() while the last applied descriptor is byte-equal to this one: a back end
    // that lets others change part of the state past the renderer (the GLES write masks, which
    // clears set) sends that part again where it differs.
    virtual void activeAgain() {}
    virtual const DepthStencilDesc& getDesc() const { return m_desc; }
    virtual void setDesc(const DepthStencilDesc& desc) = 0;

protected:
    DepthStencilDesc m_desc;
};
}
