/*
 * Draws a render input with its material and manages a renderable's ties to both its queue and
 * that material. render activates the material and then passes on to drawWithActiveMaterial, which
 * code that has already activated it can enter directly. The queue is watched through a weak
 * handle, so it may die first, while the material is kept by a counted reference.
 */
#include "engine/rendercore/Renderable.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"

#include <typeinfo>

namespace ZEPH
{
Renderable::Renderable(RenderQueue* owner) { setQueue(owner); }

Renderable::~Renderable()
{
    // A subclass or owner may have freed the input already; leaving the queues does not read it.
    RenderQueue::removeEverywhere(*this);
    renderInput = nullptr;
    setMaterial(nullptr);
}

void Renderable::render(Renderer& renderer)
{
    if (m_pMaterial != nullptr)
    {
        ZEPH_PROFILE_NAMED("Material::active");
        // A program that can't be made ready was reported; its draw is skipped.
        if (!m_pMaterial->active())
            return;
    }
    drawWithActiveMaterial(renderer);
}

void Renderable::drawWithActiveMaterial(Renderer& renderer)
{
    ZEPH_PROFILE_NAMED("Renderer::render");
    renderer.render(renderInput, true, false);
}

bool Renderable::drawsPlainly() const
{
    // typeid compares exact dynamic types, so a subclass of either class gives false even if it
    // overrides nothing.
    return m_pMaterial != nullptr && typeid(*this) == typeid(Renderable) && typeid(*m_pMaterial) == typeid(Material);
}

void Renderable::addToRenderQueue()
{
    if (RenderQueue* live = getQueue())
        live->addRenderable(this);
}

void Renderable::leaveQueue() { RenderQueue::removeEverywhere(*this); }

void Renderable::linkQueue(RenderQueue* queue)
{
    m_pQueue = queue;
    if (queue != nullptr)
        m_queueSlots |= queue->getSlotBit();
    m_queueLifetime = queue != nullptr ? queue->getLifetimeHandle() : std::weak_ptr<const RenderQueue>();
}

void Renderable::setMaterial(Material* material)
{
    if (material == m_pMaterial)
        return;
    // The new reference is taken before the old one is released, and the member has already moved
    // on by then, so it never points at a material whose reference was given up.
    if (material != nullptr)
        material->addRef();
    Material* old = m_pMaterial;
    m_pMaterial = material;
    if (old != nullptr)
        old->release();
}
}
