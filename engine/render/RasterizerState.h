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

    struct RasterizerDesc
    {
        PolygonMode polygonMode = PM_FILL;
        ShadeModel shadeModel = SM_GOURAND;
        CullMode cullMode = CULL_BACK;
        bool frontFaceCCW = false;
        float depthBias = 0.0f;
        float depthBiasFactor = 0.0f;
        float lineWidth = 1.0f;
        bool depthClipEnable = true;
        bool scissorEnable = false;
        bool multisampleEnable = false;
    };

    explicit RasterizerState(const RasterizerDesc& desc) : m_desc(desc) {}

    virtual void active() = 0;
    virtual const RasterizerDesc& getDesc() const { return m_desc; }
    virtual void setDesc(const RasterizerDesc& desc) = 0;

protected:
    RasterizerDesc m_desc;
};
}
