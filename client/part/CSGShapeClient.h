#pragma once

#include "client/scene/RenderableBase.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/util/StringName.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace ZEPH
{
class Camera;
class Material;
class Mesh;
class SubMesh;
}

namespace QUADRON
{
class CSGShape;
class Decal;
class Instance;
class ObjectModel;
class PartModel;
class SceneClient;

// The drawing side of a client CSG shape (a part, a part operation, a mesh part): the part model
// that draws it, the mesh built from the shape's surfaces with one sub-mesh per decal, the
// surface builds it queues on the client scene's worker, and the smoothing of its transform
// between the updates of the physics step or the network. Main thread, but for the surface
// build, which the scene's worker runs.
class CSGShapeClient : public RenderableBase
{
public:
    // The model kind of part operations: their texture coordinates are the fourth set.
    static constexpr std::int32_t OperationKind = 7;
    static constexpr const char* PlaceholderMeshName = "empty_mesh.mesh";

    // Where smoothing reads the time: the world's tick counter and the partial tick of the frame
    // being drawn. The default reads the current world and the client's game hooks.
    struct Clock
    {
        std::function<std::int32_t()> tickCount;
        std::function<float()> partialTick;
    };
    static void setClock(Clock clock);
    static std::int32_t tickCount();
    static float partialTick();
    // The time smoothing reads: the tick counter plus the partial tick.
    static float now();

    CSGShapeClient();
    ~CSGShapeClient() override;
    CSGShapeClient(const CSGShapeClient&) = delete;
    CSGShapeClient& operator=(const CSGShapeClient&) = delete;

    // Each kind's answer to a change of the render quality; nothing here.
    void onQualityChanged() override {}

    // The placeholder mesh and a part model of that kind; false, with nothing held, when there
    // is no mesh manager or no model can be made.
    // ownerId is the part's bake id, which the model's light maps are keyed by.
    bool initModel(std::int32_t kind, std::uint64_t ownerId = 0);
    void updateMaterial(CSGShape& shape);
    // The shape's colour, with its alpha, on the model's entity, which its material draws with.
    void applyShapeColour(CSGShape& shape);
    // "materialColor" with "materialAlpha" for its alpha.
    static ZEPH::Color shapeColour(const CSGShape& shape);
    // Nothing for a shape without surfaces: the mesh drawn stays. Nothing either while a build
    // of the surfaces is in flight: its completion builds the mesh.
    void rebuildMesh(CSGShape& shape);
    void updateDecal(CSGShape& shape, Decal& decal);

    // The surface builds of the shape on its client scene's worker; nothing outside a client
    // scene with a camera.
    void queueSurfaceBuild(CSGShape& shape);
    void cancelSurfaceBuilds(CSGShape& shape);

    // Smoothing, in world ticks (the tick counter plus the partial tick).
    void snapshot();
    void startSmoothing(const ZEPH::Transform& transform, std::int32_t duration, float startOffset);
    void setTargetTransform(const ZEPH::Transform& transform);
    // The transform to draw now; with finish a smoothing past its end stops.
    void getInterpolatedTransform(ZEPH::Transform& out, const ZEPH::Transform& current, bool finish);
    // The same, answered: what the movement of an entity standing on the part reads.
    ZEPH::Transform getInterpolatedTransform(const ZEPH::Transform& current)
    {
        ZEPH::Transform out;
        getInterpolatedTransform(out, current, false);
        return out;
    }
    bool isScreenCulled(const ZEPH::Vector3& size, float squaredDistance) const;

    const std::shared_ptr<ObjectModel>& getModel() const { return m_pModel; }
    // The model as a part model, null for another kind or none.
    PartModel* getPartModel() const;
    ZEPH::Mesh* getMesh() const { return m_pMesh; }
    bool isSmoothing() const { return m_bSmoothing; }
    float getSmoothStart() const { return m_fSmoothStart; }
    std::int32_t getSmoothDuration() const { return m_nSmoothDuration; }
    const ZEPH::Transform& getPrevTransform() const { return m_prevTransform; }
    const ZEPH::Transform& getTargetTransform() const { return m_targetTransform; }
    float getScreenCullSize() const { return m_fScreenCullSize; }
    void setScreenCullSize(float size) { m_fScreenCullSize = size; }
    // Whether the shape takes part in light baking: a static object does. The passes take it
    // from the part's "staticObject" before they read it.
    bool isLightBake() const { return m_bLightBake; }
    void setLightBake(bool on) { m_bLightBake = on; }
    void syncLightBake(const CSGShape& shape);
    bool isAddedToScene() const { return m_bAddedToScene; }

    // The process-wide counter of built meshes' names: the last number taken.
    static std::int32_t lastMeshNumber();

protected:
    // Where a part and a part operation differ in their notification handling.
    struct KindRules
    {
        // A primitive part: rebuilds on a child and on entering the scene, and on a finished
        // build only while drawn; an operation's model kind is always OperationKind.
        bool part = true;
        // The model kind now: a part's shape kind may change.
        std::int32_t kind = 1;
        // The slot of the instanced part batch's shared mesh refreshed by a finished build.
        std::int32_t batchSlot = 0;
    };
    void handleShapeNotification(CSGShape& shape, std::int32_t code, const KindRules& rules);

    // A creator's twin: constructed, then its model made by init; a twin whose model can't be
    // made is destroyed again and nothing is made.
    template <typename Twin, typename Init>
    static Instance* makeShapeTwin(Init init)
    {
        auto* twin = new Twin();
        if (init(*twin))
            return twin;
        logFailedTwin(Twin::staticTypeName());
        twin->markRemoved();
        delete twin;
        return nullptr;
    }
    static void logFailedTwin(const ZEPH::StringName& className);
    // Before the logic shape goes: no build of it runs any more, and no scene keeps it.
    void leaveBeforeDestruction(CSGShape& shape);
    // The model's scene node is told whether a static batch draws the shape.
    void markStaticBatchNode(CSGShape& shape);
    // The decal's sub-mesh, and the drawable in the scene again: a shape with a decal is no
    // static batch's.
    void decalChanged(CSGShape& shape, Instance* decal);

    // What the kinds share of their notification handling and their passes.
    // The shape's client scene, null outside one.
    static SceneClient* clientScene(CSGShape& shape);
    // Joins the client scene, unless the scene leaves the shape to a static batch.
    void addToScene(CSGShape& shape);
    // Outside the editor, a shape that can join a static batch is drawn by it.
    virtual bool isLeftToStaticBatch(CSGShape& shape, const SceneClient& scene);
    // The model held from now on; the one held before goes back to the model manager.
    void replaceModel(std::shared_ptr<ObjectModel> model);
    void removeFromScene(CSGShape& shape);
    void updateBox(CSGShape& shape);
    // The transform's basis rebuilt from its rotation and the given scale.
    static ZEPH::Transform withScale(const ZEPH::Transform& transform, const ZEPH::Vector3& scale);
    // The start offset of the one-tick smoothing of a part this client simulates: a tick earlier.
    static float localStartOffset() { return partialTick() - 1.0f; }
    // A move that the network or the physics step delivers, smoothed over duration ticks.
    void smoothTo(CSGShape& shape, const ZEPH::Transform& transform, std::int32_t duration);
    // The physics step moved a part simulated here (code 23).
    void smoothPhysicsMove(CSGShape& shape);
    // The skips of every pass: an empty shape, no model, a pending rebuild.
    bool cannotDraw(CSGShape& shape) const;
    // The tests of a draw (the skips, a static batch's shape, the screen-size cull) and, when it
    // goes ahead, the baked mark; false draws nothing.
    bool beginDraw(CSGShape& shape, ZEPH::Camera* camera);
    // A decal left the shape: the mesh is built again without it.
    void decalRemoved(CSGShape& shape);
    void markBaked(CSGShape& shape);
    // The interpolated transform given to the model: its size, optionally its scale, its render.
    void drawModel(CSGShape& shape, ZEPH::Camera* camera, bool applyScale, bool flagC);
    void castShadow(CSGShape& shape);
    void bake(CSGShape& shape, bool applyScale);
    // A fresh clone of the shared part material for the model's kind and the current quality.
    void replaceMaterialForQuality(CSGShape& shape);
    // The clone alone, handed to a part model whose entity has a material; false, with nothing
    // changed, for any other model.
    bool takeQualityMaterial();

    bool m_bAddedToScene = false;

private:
    // What a queued build holds of its shape: the worker builds only while the shape lives.
    struct BuildGuard
    {
        std::mutex lock;
        bool alive = true;
    };

    void releaseMesh();
    // The mesh of the surfaces as they are: for the completion of a build, and when none is in
    // flight.
    void buildMesh(CSGShape& shape);
    // The record of one decal as a sub-mesh of the mesh, with its states.
    void addDecalSubMesh(CSGShape& shape, Decal& decal, ZEPH::Mesh& mesh);
    // Colour, alpha, and the offset and tiling of a placed image (none for a stretched one).
    static void applyDecalStates(ZEPH::SubMesh& subMesh, const Decal& decal, const ZEPH::Material* material);
    // The model's part material, null before it has one.
    const ZEPH::Material* partMaterial() const;
    // The rotation and scale of prev and target, taken once when either is set.
    void cacheEnds();

    std::shared_ptr<ObjectModel> m_pModel;
    ZEPH::Mesh* m_pMesh = nullptr;
    std::int32_t m_nKind = 0;
    std::int32_t m_nPrevTick = 0;
    ZEPH::Transform m_prevTransform;
    ZEPH::Transform m_targetTransform;
    float m_fSmoothStart = 0.0f;
    std::int32_t m_nSmoothDuration = 0;
    bool m_bSmoothing = false;
    float m_fScreenCullSize = -1.0f;
    bool m_bLightBake = false;
    ZEPH::Quaternion m_prevRotation = ZEPH::Quaternion::IDENTITY;
    ZEPH::Quaternion m_targetRotation = ZEPH::Quaternion::IDENTITY;
    ZEPH::Vector3 m_targetScale{1.0f, 1.0f, 1.0f};
    std::shared_ptr<BuildGuard> m_pBuildGuard = std::make_shared<BuildGuard>();
};
}
