#pragma once

#include "engine/memory/Ref.h"
#include "engine/model/Mesh.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scenelevel/AbstractRender.h"

#include <memory>

namespace ZEPH
{
class EffectSystemManager;

// The "Effect" queue's listener: the frame's effect draw, with the flag the queue is rendered
// with (true inside GUI windows).
class EffectManualRender : public ManualRenderListener
{
public:
    explicit EffectManualRender(EffectSystemManager* manager) : m_pManager(manager) {}
    void onRender(bool flag) override;

private:
    EffectSystemManager* m_pManager;
};

// The "EffectSpecial" queue's listener: the special renderables, then their recycling.
class EffectManualRender_Special : public ManualRenderListener
{
public:
    explicit EffectManualRender_Special(EffectSystemManager* manager) : m_pManager(manager) {}
    void onRender(bool flag) override;

private:
    EffectSystemManager* m_pManager;
};

// The frame's effects as one scene render for cameras with their own render groups.
class EffectBaseRenderer : public AbstractRender
{
public:
    static constexpr const char* ObjectName = "EffectBaseRenderer";

    explicit EffectBaseRenderer(EffectSystemManager* manager);
    void render(Renderer& renderer) override;
    Mesh* getMesh(std::int32_t lod) const override { return lod == 0 ? m_pMesh.get() : nullptr; }

private:
    EffectSystemManager* m_pManager;
    std::unique_ptr<Mesh> m_pMesh;
};
}
