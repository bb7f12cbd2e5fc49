#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
class Material;
class PlaneObject;
class PlaneObjectRenderer;
class RenderQueue;

// The plane objects of one map instance, batched by material: each frame's render writes the
// quads of the planes changed since the last one and queues one renderable per material
// renderer into "Scene". A material whose planes outgrow the shared quad index buffer gets
// further renderers. Main thread only.
class PlaneObjectManager
{
public:
    using RendererList = std::vector<std::shared_ptr<PlaneObjectRenderer>>;

    PlaneObjectManager() = default;
    // Detaches the planes, which scripts may still hold.
    ~PlaneObjectManager();
    PlaneObjectManager(const PlaneObjectManager&) = delete;
    PlaneObjectManager& operator=(const PlaneObjectManager&) = delete;

    // A plane of another manager is left alone.
    void addPlaneObject(const std::shared_ptr<PlaneObject>& plane);
    void removePlaneObject(PlaneObject* plane);
    void render();

    bool holds(const PlaneObject& plane) const;
    void markPending(PlaneObject* plane);
    bool isPending(PlaneObject* plane) const;
    std::size_t getPlaneCount() const { return m_planes.size(); }
    // The renderer that holds the plane's quad; null when none does.
    PlaneObjectRenderer* getRenderer(PlaneObject* plane) const;
    // The renderers of a material, first made first.
    const RendererList* getMaterialRenderers(Material* material) const;

private:
    // One of the material's renderers with room for another quad, made when none has.
    std::shared_ptr<PlaneObjectRenderer> rendererWithRoom(Material* material);
    // The scene manager's "Scene" queue, or null. Its place in the queue list is kept between
    // frames and searched again only when another queue stands there.
    RenderQueue* sceneQueue();

    // Looked up for every change of a plane and every changed plane's render.
    std::unordered_map<std::int32_t, std::shared_ptr<PlaneObject>> m_planes;
    // In the order they changed, each once (the plane's own mark): a frame that moves a plane
    // allocates nothing.
    std::vector<PlaneObject*> m_pending;
    std::unordered_map<PlaneObject*, std::shared_ptr<PlaneObjectRenderer>> m_planeRenderers;
    std::map<Material*, RendererList> m_materialRenderers;
    std::size_t m_nSceneQueueIndex = 0;
};
}
