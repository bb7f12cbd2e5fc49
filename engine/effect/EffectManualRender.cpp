/*
 * Forwards three render entry points to the effect manager, which does the drawing: the two queue
 * listeners pass the queue's flag on, while the scene render always passes false and owns a
 * code-made mesh; without a manager each draws nothing.
 */
#include "engine/effect/EffectManualRender.h"

#include "engine/effect/EffectSystemManager.h"

namespace ZEPH
{
void EffectManualRender::onRender(bool flag)
{
    if (m_pManager != nullptr)
        m_pManager->renderEffects(flag, nullptr, false);
}

void EffectManualRender_Special::onRender(bool flag)
{
    if (m_pManager != nullptr)
        m_pManager->renderSpecialEffects(flag);
}

EffectBaseRenderer::EffectBaseRenderer(EffectSystemManager* manager)
    : AbstractRender(nullptr), m_pManager(manager), m_pMesh(std::make_unique<Mesh>(ObjectName))
{
    m_pMesh->setMadeByCode(true);
    Ref<Material> material = Material::create(ObjectName);
    setMaterial(material.get());
}

void EffectBaseRenderer::render(Renderer&)
{
    if (m_pManager != nullptr)
        m_pManager->renderEffects(false, nullptr, false);
}
}
