#pragma once

#include "client/scene/RenderableOctree.h"
#include "engine/math/Box.h"
#include "engine/math/RayHit.h"
#include "engine/math/Vector2.h"
#include "engine/memory/String.h"
#include "logic/instance/Scene.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ZEPH
{
class Camera;
class CameraRenderGroupDrawer;
class Frustum;
template <typename T>
class VisualObjectEventMgr;
class Texture;
}

namespace QUADRON
{
class BasePart;
class CSGShape;
class MovableNode;
class DataPacket;
class NetworkOwnerJobClient;
class RenderBase;
class StaticBatchRender;
class StaticBatchRenderer;
class StaticMeshBatchRenderer;

// The client side of the scene of one map: it files every client drawable of the map in an
// octree, culls it by frustum and by screen-space size, draws it opaque first and transparent
// from near to far, draws its shadows, follows the quality level and uploads the physical
// state of the physical blocks that this client owns. It owns neither the drawables nor the render
// bases: they register and unregister themselves. Main thread only, apart from the CSG shape
// event manager's worker.
class SceneClient : public Scene
{
public:
    static constexpr std::size_t CullListCapacity = 65536;
    // A CSG shape whose material alpha is not above this draws in the transparent pass.
    static constexpr double OpaqueAlphaLimit = 0.9999;
    static constexpr const char* ShadowCallbackName = "PartStaticBatch";

    struct RenderableRecord
    {
        std::uint32_t elementId = 0; // 0: the octree refused the box
        ZEPH::Box box;
    };

    // Where the physical-data packets go; the client network's session by default.
    using Sender = std::function<void(std::shared_ptr<DataPacket>)>;
    // The mouse position in window pixels, smoothed over its recent samples; installed by the
    // client world object, which holds the game settings.
    using MousePositionSource = std::function<ZEPH::Vector2()>;

    // The candidates of one segment pick: the node, the ray parameter at which the segment's
    // ray enters its box (leaves it, from inside) and the hit there.
    struct PartPickInfo
    {
        MovableNode* node = nullptr;
        float distance = 0.0f;
        ZEPH::RayHit hit;
    };

    static constexpr std::size_t ScreenAreaCapacity = 65535;
    static constexpr std::size_t SegmentCapacity = 1024;
    // How far along the mouse ray the placement under the mouse looks.
    static constexpr float MousePickLength = 150.0f;

    SceneClient(std::int64_t id, MapInstance* map, World* world, Instance* terrain = nullptr);
    ~SceneClient() override;

    // The logic tick, the CSG shape event manager's main-thread completions, then the upload.
    void tick() override;
    // The engine's form: the current camera, partial tick 0.
    void render() override;
    // Nothing without a camera.
    virtual void render(ZEPH::Camera* camera, float partialTick);
    // Only in the per-camera render-group mode.
    void renderCamera(ZEPH::Camera* camera) override;
    // The casters in the shadow camera's frustum; no screen-space cull.
    virtual void renderShadow();
    virtual void onQualityChanged();
    const MaterialMappings& getMaterialMappings() override { return m_materialMappings; }

    // Picks. The rectangle is in normalised screen coordinates, (0, 0) top left to (1, 1)
    // bottom right, inside the current camera's view; an empty, inverted, out-of-range or NaN
    // rectangle finds nothing. Octree order; unless keepNested, without the nodes whose
    // ancestor is listed too. Not reentrant: its candidate buffer is shared.
    Selection getRenderablesInScreenArea(float x0, float y0, float x1, float y1, bool useSAT, bool keepNested);
    // Along the current camera's ray through the window point, up to length; as the segment pick.
    Selection getRenderablesInScreenPoint(float x, float y, ZEPH::RayHit& hit, float length);
    // The nodes whose own world boxes the ray from start through end enters (t 0 at start, 1 at
    // end, not capped at 1), nearest first; hit then describes the nearest, and a miss leaves
    // it as it was.
    Selection getRenderablesBySegment(const ZEPH::Vector3& start, const ZEPH::Vector3& end, ZEPH::RayHit& hit);
    // The movable nodes whose filed boxes overlap the box, in octree order.
    NodeList getPartByRange(const ZEPH::Box& box) override;
    NodeList getPartByRange(const ZEPH::Vector3& minimum, const ZEPH::Vector3& maximum);
    // Sets the position as given; with followMouse places the node under the mouse instead.
    void setPartPosition(MovableNode* node, const ZEPH::Vector3& position, bool followMouse);
    // Raises the node by its own height and that of the nearest selectable node the segment
    // meets, then sweeps it to where the segment meets that node. Nothing moves when the nearest
    // such node is the node itself or when there is none; the node's descendants are passed over.
    void setPartPositionBySegment(MovableNode* node, const ZEPH::Vector3& start, const ZEPH::Vector3& end);
    static void setMousePositionSource(MousePositionSource source);
    // The installed source's position; (0, 0) while none is installed.
    static ZEPH::Vector2 mousePosition();

    // Owned physical blocks that moved are queued for the next upload, repeats included.
    void onPartTransformChanged(Instance* part) override;
    // A physical block that leaves the scene leaves the upload queue too: it may be deleted before it.
    void onInstanceLeave(Instance* instance) override;

    // The registry. Adding a registered drawable, and updating or removing an unregistered
    // one, change nothing.
    void addRenderable(RenderableBase* renderable, const ZEPH::Box& worldBox);
    void updateRenderable(RenderableBase* renderable, const ZEPH::Box& worldBox);
    void removeRenderable(RenderableBase* renderable);
    bool hasRenderable(RenderableBase* renderable) const { return m_renderables.count(renderable) != 0; }
    const RenderableRecord* findRecord(RenderableBase* renderable) const;
    void addRenderBase(RenderBase* renderBase) { m_renderBases[renderBase] = renderBase; }
    void removeRenderBase(RenderBase* renderBase) { m_renderBases.erase(renderBase); }
    bool isDestroying() const { return m_bDestroying; }
    // The worker that builds the CSG shapes' surfaces; null once the scene is going.
    ZEPH::VisualObjectEventMgr<CSGShape>* getShapeEventMgr() const { return m_shapeEventMgr.get(); }

    // One packet of every queued physical block's state, handed to the sender; nothing when none moved.
    void uploadPhysicalData();
    void setPhysicalDataSender(Sender sender) { m_sender = std::move(sender); }
    const std::vector<BasePart*>& getOwnedParts() const { return m_ownedParts; }

    // The shader-change listener's name in the engine root: "SceneClient" and the scene id.
    ZEPH::String getShaderListenerName() const;

    RenderableOctree& getOctree() { return m_octree; }
    StaticBatchRenderer* getPartBatchSet() const { return m_pPartBatchSet.get(); }
    StaticMeshBatchRenderer* getMeshBatchSet() const { return m_pMeshBatchSet.get(); }
    // The renders made from the editor's automatic batches, by batch id.
    const std::map<std::int32_t, StaticBatchRender*>& getAutoBatchRenders() const { return m_autoBatchRenders; }
    ZEPH::CameraRenderGroupDrawer* getRenderGroupDrawer() const { return m_pDrawer.get(); }
    // What the last render drew, in drawing order: the opaque drawables, then the sorted
    // transparent ones.
    std::size_t getLastOpaqueCount() const { return m_nLastOpaqueCount; }
    std::size_t getLastTransparentCount() const { return m_nLastTransparentCount; }
    // "PartTextureArray", made with the part texture table; null below OpenGL ES 3.
    ZEPH::Texture* getPartTextureArray() const { return m_pPartTextureArray; }

private:
    // The array made from the table and handed to the part batch renderer; given back at the end.
    void createPartTextureArray();
    void releasePartTextureArray();
    void loadPartMaterials();
    void registerObservers();
    void updateAutoBatches();
    // Outside the editor: one render per stored part batch of the map, once.
    void loadGameBatches();
    // Outside the editor, with "meshPartStaticMergeRender" on: one render per stored mesh batch
    // of the map, once.
    void loadGameMeshBatches();
    std::size_t cullFrustum(const ZEPH::Frustum& frustum);
    void removeHiddenInEditor(std::size_t& count);
    void renderRenderBases(const ZEPH::Frustum& frustum, float partialTick);
    std::size_t splitTransparent(std::size_t count);
    void renderTransparent(ZEPH::Camera& camera, std::size_t first, std::size_t count, float partialTick);
    static bool isHiddenInEditor(RenderableBase* renderable);

    RenderableOctree m_octree;
    std::map<RenderableBase*, RenderableRecord> m_renderables;
    std::unique_ptr<std::array<RenderableBase*, CullListCapacity>> m_cullList;
    std::map<RenderBase*, RenderBase*> m_renderBases;
    std::unique_ptr<StaticBatchRenderer> m_pPartBatchSet;
    std::unique_ptr<StaticMeshBatchRenderer> m_pMeshBatchSet;
    std::map<std::int32_t, StaticBatchRender*> m_autoBatchRenders;
    std::unique_ptr<ZEPH::VisualObjectEventMgr<CSGShape>> m_shapeEventMgr;
    MaterialMappings m_materialMappings;
    bool m_bDestroying = false;
    std::vector<BasePart*> m_ownedParts;

    std::unique_ptr<ZEPH::CameraRenderGroupDrawer> m_pDrawer;
    std::unique_ptr<NetworkOwnerJobClient> m_pNetworkOwnerJob;
    Sender m_sender;
    std::vector<std::uint64_t> m_transparentKeys;
    std::vector<PartPickInfo> m_pickInfos;
    std::size_t m_nLastOpaqueCount = 0;
    std::size_t m_nLastTransparentCount = 0;
    bool m_bEditor = false;
    ZEPH::Texture* m_pPartTextureArray = nullptr;
};
}
