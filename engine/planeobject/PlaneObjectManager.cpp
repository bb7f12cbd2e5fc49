/*
 * Gathers planes into shared renderers by material and submits those to the scene queue each
 * frame. A changed plane is put on the pending list once; render empties that list, moves each
 * plane's quad to a renderer of its present material, then refreshes and queues the renderers. The
 * manager shares ownership of its planes, but the pending list and the renderer map hold plain
 * pointers to them, so removal must clear both before letting the plane go. A plane's listed flag
 * is true exactly while it stands in the pending list.
 */
#include "engine/planeobject/PlaneObjectManager.h"

#include "engine/planeobject/PlaneObject.h"
#include "engine/planeobject/PlaneObjectRenderer.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>

namespace ZEPH
{
// Planes may outlive the manager through other owners. Clearing the pointer stops them from
// calling back into it, and clearing the flag lets another manager list them, since markPending
// skips a plane whose flag is set.
PlaneObjectManager::~PlaneObjectManager()
{
    for (auto& [id, plane] : m_planes)
    {
        plane->setManager(nullptr);
        plane->setListedPending(false);
    }
}

// Compares the address as well as the id, so a different plane under the same id does not count as
// held.
bool PlaneObjectManager::holds(const PlaneObject& plane) const
{
    const auto found = m_planes.find(plane.getId());
    return found != m_planes.end() && found->second.get() == &plane;
}

// A null plane, or one that already has a manager, this one included, is ignored. The map entry
// and the manager pointer must both be set before notifyChanged, which checks them before listing
// the plane.
void PlaneObjectManager::addPlaneObject(const std::shared_ptr<PlaneObject>& plane)
{
    if (!plane || plane->getManager() != nullptr)
        return;
    m_planes[plane->getId()] = plane;
    plane->setManager(this);
    plane->notifyChanged();
}

void PlaneObjectManager::removePlaneObject(PlaneObject* plane)
{
    if (plane == nullptr || !holds(*plane))
        return;
    plane->setManager(nullptr);
    const auto renderer = m_planeRenderers.find(plane);
    if (renderer != m_planeRenderers.end())
    {
        renderer->second->removeQuad(plane->getId());
        m_planeRenderers.erase(renderer);
    }
    if (plane->isListedPending())
    {
        // The flag guarantees that the find succeeds. Left in the list, the plain pointer would
        // dangle once the plane is destroyed.
        m_pending.erase(std::find(m_pending.begin(), m_pending.end(), plane));
        plane->setListedPending(false);
    }
    // The last statement: it may drop the last pointer to the plane.
    m_planes.erase(plane->getId());
}

void PlaneObjectManager::markPending(PlaneObject* plane)
{
    if (plane->isListedPending())
        return;
    plane->setListedPending(true);
    m_pending.push_back(plane);
}

bool PlaneObjectManager::isPending(PlaneObject* plane) const
{
    return plane->getManager() == this && plane->isListedPending();
}

PlaneObjectRenderer* PlaneObjectManager::getRenderer(PlaneObject* plane) const
{
    const auto found = m_planeRenderers.find(plane);
    return found == m_planeRenderers.end() ? nullptr : found->second.get();
}

const PlaneObjectManager::RendererList* PlaneObjectManager::getMaterialRenderers(Material* material) const
{
    const auto found = m_materialRenderers.find(material);
    return found == m_materialRenderers.end() ? nullptr : &found->second;
}

// Returns the material's first renderer with room, and appends a new one only when all are full or
// none exists yet.
std::shared_ptr<PlaneObjectRenderer> PlaneObjectManager::rendererWithRoom(Material* material)
{
    RendererList& renderers = m_materialRenderers[material];
    for (const std::shared_ptr<PlaneObjectRenderer>& renderer : renderers)
        if (renderer->hasRoom())
            return renderer;
    renderers.push_back(std::make_shared<PlaneObjectRenderer>(material));
    return renderers.back();
}

RenderQueue* PlaneObjectManager::sceneQueue()
{
    SceneManager* scene = SceneManager::Instance();
    if (scene == nullptr)
        return nullptr;
    const std::vector<RenderQueue*>& queues = scene->getRenderQueues();
    const auto isScene = [&queues](std::size_t i) { return queues[i] != nullptr && queues[i]->getName() == "Scene"; };
    // The remembered index is checked for range and name on each call, because the queue list may
    // have changed since; a mismatch falls through to a full search.
    if (m_nSceneQueueIndex < queues.size() && isScene(m_nSceneQueueIndex))
        return queues[m_nSceneQueueIndex];
    for (std::size_t i = 0; i < queues.size(); ++i)
    {
        if (isScene(i))
        {
            m_nSceneQueueIndex = i;
            return queues[i];
        }
    }
    return nullptr;
}

void PlaneObjectManager::render()
{
    for (PlaneObject* plane : m_pending)
    {
        // Cleared as the plane is taken up, so its next change lists it again. Several changes
        // between two frames cost one quad update.
        plane->setListedPending(false);
        // Left undrawn until it has a material.
        Material* material = plane->getMaterial();
        const auto held = m_planeRenderers.find(plane);
        PlaneObjectRenderer* renderer = held != m_planeRenderers.end() ? held->second.get() : nullptr;
        // On a change of material the quad leaves its old renderer before a new one is chosen.
        // This comes before the null check, so a plane whose material was taken away also loses
        // its quad.
        if (renderer != nullptr && renderer->getSourceMaterial() != material)
        {
            renderer->removeQuad(plane->getId());
            m_planeRenderers.erase(held);
            renderer = nullptr;
        }
        if (material == nullptr)
            continue;
        if (renderer == nullptr)
        {
            std::shared_ptr<PlaneObjectRenderer>& slot = m_planeRenderers[plane];
            slot = rendererWithRoom(material);
            renderer = slot.get();
        }
        renderer->setQuad(plane->getId(), plane->getCorners(), plane->getColor());
    }
    m_pending.clear();

    RenderQueue* queue = sceneQueue();
    // Goes through every renderer even when nothing was pending, because unchanged quads must be
    // queued again each frame. Changed buffers are refreshed even if there is no scene queue to
    // draw them.
    for (auto& [material, renderers] : m_materialRenderers)
        for (const std::shared_ptr<PlaneObjectRenderer>& renderer : renderers)
        {
            if (renderer->isChanged())
                renderer->updateBuffers();
            if (renderer->hasGeometry() && queue != nullptr)
                queue->addRenderable(&renderer->getRenderable());
        }
}
}
