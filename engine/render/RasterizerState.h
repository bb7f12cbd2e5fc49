/*
 * Holds the description of culling, fill, depth bias, line width and scissoring as one plain
 * descriptor. The base class stores and returns it; derived classes supply the step that makes it
 * active and the one that replaces it.
 */
#pragma once

#include "engine/render/RenderState.h"

namespace ZEPH
{
class RasterizerState : public RenderState
{
public:
    enum CullMode : std::uint32_t
    {
        CULL_NONE,
        CULL_FRONT,
        CULL_BACK,
    };
    enum ShadeModel : std::uint32_t
    {
        SM_FLAT,
        SM_GOURAND,
    };
    enum PolygonMode : std::uint32_t
    {
        PM_POINT,
        PM_LINE,
        PM_FILL,
    };

    // Widest members first, so that no padding lies between them: the renderer compares
    // descriptors byte for byte (see Renderer::setRasterizerState).
    struct RasterizerDesc
    {
        PolygonMode polygonMode = PM_FILL;
        ShadeModel shadeModel = SM_GOURAND;
        CullMode cullMode = CULL_BACK;
        float depthBias = 0.0f;
        float depthBiasFactor = 0.0f;
        float lineWidth = 1.0f;
        bool frontFaceCCW = false;
        bool depthClipEnable = true;
        bool scissorEnable = false;
        bool multisampleEnable = false;
    };
    // Works out as 3 * 4 + 3 * 4 + 4 * 1 = 28 bytes. A fifth bool would make the members 29 bytes
    // but the struct 32, so it would fail here.
    static_assert(sizeof(RasterizerDesc) == 3 * sizeof(CullMode) + 3 * sizeof(float) + 4 * sizeof(bool),
                  "a rasterizer descriptor holds no padding");

    explicit RasterizerState(const RasterizerDesc& desc) : m_desc(desc) {}

    virtual void active() = 0;
    virtual const RasterizerDesc& getDesc() const { return m_desc; }
    virtual void setDesc(const RasterizerDesc& desc) = 0;

protected:
    RasterizerDesc m_desc;
};
}
