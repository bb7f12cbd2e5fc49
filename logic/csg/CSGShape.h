#pragma once

#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/texture/BatchType.h"
#include "logic/csg/BooleanOperation.h"
#include "logic/csg/CSGBrush.h"
#include "logic/csg/CSGMergeBudget.h"
#include "logic/csg/CollisionFidelity.h"
#include "logic/csg/HullShapeData.h"
#include "logic/instance/InstanceType.h"
#include "logic/navigation/NavigationShape.h"
#include "logic/world/BasePart.h"
#include "platform/decomposition/ConvexDecomposition.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class btTriangleIndexVertexArray;

namespace QUADRON
{
// A running convex decomposition of a shape. Its worker writes only result, under the lock;
// the shape's main thread takes it when "on_vacd_ready" names this generation.
struct VHACDHolder
{
    struct Result
    {
        std::mutex lock;
        bool done = false;
        HullShapeData record;
    };
    std::shared_ptr<Platform::ConvexDecomposition> instance;
    std::shared_ptr<Result> result = std::make_shared<Result>();
    std::int64_t generation = 0;
};

// The abstract base of every part whose geometry is a CSG brush. The concrete kind builds the
// brush; the shape turns it into render surfaces (one per brush material and a combined one),
// keeps the material settings the client's renderer reads, the boolean operation with which it
// joins a part operation, its collision choice, static-batch membership, cull distances and its
// obstacle in the scene's navigation manager. On the client the surfaces are built on a worker:
// the part collides as a box around its brush until the build is finished on the main thread.
class CSGShape : public BasePart, public NavigationShape
{
public:
    // Notification codes the shape sends to itself.
    enum NotificationCode : std::int32_t
    {
        GeometryChanged = 6,
        MaterialChanged = 7,
        SurfacesRebuilt = 8,
        BooleanOperationChanged = 9,
        EnteredSceneAndUpdated = 17,
        LeavingScene = 18,
        SurfaceBuildRequested = 22,
    };

    // A brush from a script may have at most this many faces: a boolean operation costs the
    // product of its operands' face counts.
    static constexpr std::size_t MaxScriptBrushFaces = 65536;

    struct SurfaceData
    {
        std::vector<ZEPH::Vector3> positions;
        std::vector<ZEPH::Vector3> normals;
        // Not filled here: empty means 0, 1, 2, ... in order.
        std::vector<std::int32_t> indices;
        std::vector<ZEPH::Vector2> uvs;
        std::vector<ZEPH::Vector2> uv2s;
        std::vector<ZEPH::Vector2> lightmapUVs;
        std::vector<ZEPH::Vector2> uv3s;
        // A per-vertex list carried into the combined surface; never filled by the build.
        std::vector<std::int32_t> values;
        // The brush material id; -1 for the combined surface.
        std::int32_t materialIndex = -1;
        std::int32_t cursor = 0;
    };

    struct SideData
    {
        std::vector<ZEPH::Vector3> positions;
        std::vector<ZEPH::Vector3> normals;
        std::vector<ZEPH::Vector2> uvs;
        std::vector<ZEPH::Vector2> uv2s;
        std::int32_t reserved = 0;
    };
    using SideMap = std::map<std::int32_t, SideData>;

    // One side of the shape's box: outward direction, corner A and the frame (U, V, N) at it,
    // extent and the two size components that scale its second texture set.
    struct SideFrame
    {
        ZEPH::Vector3 outward;
        ZEPH::Vector3 origin;
        ZEPH::Vector3 u;
        ZEPH::Vector3 v;
        ZEPH::Vector3 n;
        ZEPH::Vector2 extent;
        ZEPH::Vector2 scale;
    };
    using SideFrames = std::array<SideFrame, 6>;

    CSGShape();
    ~CSGShape() override;

    // Declares the abstract class "CSGShape" with its properties and script class once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    // The instance as a CSG shape when its class checks accept "CSGShape", else null.
    static CSGShape* castToCSGShape(Instance* instance);

    // Overrides of BasePart.
    // BasePart's handling first (last when reversed), then the shape's.
    void notification(std::int32_t code, bool reversed) override;
    // The world box's volume as last computed, without a refresh; 1 while that box is invalid.
    float getVolume() override;

    // Virtual operations, in the order subclasses know them.
    virtual void buildBrush(std::shared_ptr<CSGBrush>& brush) = 0;
    virtual void setCustomColor(const ZEPH::Color& color) { setColor(color); }
    virtual void setCollisionFidelity(CollisionFidelity fidelity);
    virtual void setColor(const ZEPH::Color& color);
    virtual void setMaterialDirty(bool) {}
    virtual ZEPH::Vector3 getMeshScale() { return getScale(); }
    // The shape's box in its own frame; the empty box here.
    virtual ZEPH::Box getLocalBounds() { return ZEPH::Box(); }
    virtual void updateShape();
    virtual bool canStaticBatch();
    virtual void setStaticBatchNo(const ZEPH::String& name);
    virtual float getScreenSpaceCullStartDis() { return m_fScreenSpaceCullStartDis; }
    virtual void setScreenSpaceCullStartDis(float distance) { m_fScreenSpaceCullStartDis = distance; }
    virtual float getScreenSpaceCullRatioSQ() { return m_fScreenSpaceCullRatioSQ; }
    virtual void setScreenSpaceCullRatioSQ(float ratio) { m_fScreenSpaceCullRatioSQ = ratio; }
    virtual float getViewDistance() { return m_fViewDistance; }
    virtual void setViewDistance(float distance) { m_fViewDistance = distance; }
    // A child decal was placed or changed; the client redraws.
    virtual void onDecalChanged(Instance*) {}
    virtual void onDecalRemoved() {}
    // The brush's box in mesh space.
    virtual ZEPH::Box getMeshBounds() = 0;
    // A part operation recomputes the first texture set from the sides and takes the second
    // from the distances to the side's corner.
    virtual bool recomputeSideUVs() { return false; }
    virtual bool useSideDistanceUV2() { return false; }
    virtual void onSizeChanged() {}
    // Asked by automatic static batching: true once no surface build is outstanding; until then
    // the shape asks to be handed over again when the build ends.
    virtual bool isReadyForAutoBatch();

    // Properties, in their declared order, and their plain setters.
    BooleanOperation getBooleanOperation() const { return m_booleanOperation; }
    void setBooleanOperation(BooleanOperation operation);
    const ZEPH::String& getStaticBatchNo() const { return m_strStaticBatchNo; }
    const ZEPH::String& getMaterialPath() const { return m_strMaterialTexture; }
    void setMaterialPath(const ZEPH::String& path);
    const ZEPH::Vector3& getUV() const { return m_materialOffset; }
    void setUV(const ZEPH::Vector3& uv);
    const ZEPH::Color& getColor() const { return m_materialColor; }
    float getAlpha() const { return m_fMaterialAlpha; }
    void setAlpha(float alpha);
    float getCustomThreshold() const { return m_fCustomThreshold; }
    void setCustomThreshold(float threshold);
    CollisionFidelity getCollisionFidelity() const { return m_collisionFidelity; }
    const ZEPH::String& getCollisionUniqueKey() const { return m_strCollisionUniqueKey; }
    // The material path and the collision key, which scripts set.
    std::size_t setterTextBytes() const override
    {
        return m_strMaterialTexture.size() + m_strCollisionUniqueKey.size();
    }
    void setCollisionUniqueKey(const ZEPH::String& key) { m_strCollisionUniqueKey = key; }
    bool getBloom() const { return m_bBloom; }
    void setBloom(bool bloom);
    ZEPH::BatchType getBatchType() const { return m_batchType; }
    void setBatchType(ZEPH::BatchType type) { m_batchType = type; }

    // Static batching: a batch name and the world's switch for the editor or the game.
    bool isStaticBatch() const;
    // A batch name, full opacity and no decal child.
    bool canJoinStaticBatch() const;
    bool isEmpty();
    bool isMeshEmpty() const;
    // The index of materialTexture in the client scene's texture table.
    std::int32_t getMaterialTextureIndex() const { return getMaterialMapping(m_strMaterialTexture); }

    // The update cycle.
    // In a scene: asks for an update and runs it; outside one nothing.
    void requestShapeUpdate();
    // Ends a surface build: collider, body placement, statistics and batching follow.
    void finishShapeBuild();
    void updateNavigationObstacle(bool remove);
    // Its surfaces as the navigation manager reads them.
    MeshList getNavigationMeshes() override;
    Placement getNavigationPlacement() override;
    void reRegisterNavigationObstacle() override;
    std::uint64_t getMemoryUsage() const;
    std::uint64_t getMemorySize() const override { return getMemoryUsage(); }

    // Surfaces. On the client also sides, texture coordinates and smooth normals; a brush that
    // others share is copied for this shape first, since the build rewrites its coordinates.
    void buildSurfaces();
    static void recalculateSideArray(CSGBrush* brush, const ZEPH::Vector3& size, const ZEPH::Box& bounds,
                                     bool useSideDistanceUV2, SideMap& sides, bool rebuildSideLists,
                                     bool recomputeSideUVs);
    static SideFrames computeSideFrames(const ZEPH::Box& bounds, const ZEPH::Vector3& size);
    // Three positions a triangle: per entry, the area-weighted normal of the faces around that
    // point whose normals differ by less than 40 degrees.
    static std::vector<ZEPH::Vector3> computeSmoothNormals(const std::vector<ZEPH::Vector3>& positions);
    // The client scene's texture table; -1 with a warning for an unknown path.
    static std::int32_t getMaterialMapping(const ZEPH::String& path);
    // The texture table that getMaterialMapping reads, path to index.
    static std::map<ZEPH::String, std::int32_t>& materialTextureTable();
    // Whether the current world is the client's, where shapes are drawn.
    static bool inClientWorld();

    // Brush services.
    // The shape's own triangles in place of the kind's; no vertices gives the kind's back on the
    // next geometry change. Refuses non-finite numbers and more than MaxScriptBrushFaces faces.
    void buildCustomBrush(const std::vector<ZEPH::Vector3>& vertices, const std::vector<ZEPH::Vector2>& uvs,
                          const std::vector<std::int32_t>& colors);
    // The brush as an OBJ file under the writable folder ("outputShapeObj.obj" for an empty
    // name); false for an absolute name, one with "..", no brush or a failed write.
    bool outputShapeObj(const ZEPH::String& name) const;
    // Unions first, then intersections and subtractions in operand order; null without a union,
    // and null once the merges' work passes the budget (which is then exceeded).
    static std::shared_ptr<CSGBrush> combineOperandBrushes(const std::vector<std::shared_ptr<CSGBrush>>& operands,
                                                           const ZEPH::Transform& reference, float snap,
                                                           const ZEPH::Vector3& uvScale, CSGMergeBudget& budget);

    // State read by the client and the collision code.
    const std::shared_ptr<CSGBrush>& getBrush() const { return m_pBrush; }
    const std::vector<SurfaceData>& getSurfaces() const { return m_surfaces; }
    const SideMap& getSides() const { return m_sides; }
    bool isBuildInFlight() const { return m_bBuildInFlight; }
    bool isBrushDirty() const { return m_bBrushDirty; }
    bool hasCustomBrush() const { return m_bCustomBrush; }
    bool isMaterialNotifyPending() const { return m_bMaterialNotifyPending; }
    bool getBatchAfterBuild() const { return m_bBatchAfterBuild; }
    std::int32_t getNavObstacleId() const { return m_nNavObstacleId; }
    // Collision geometry by collisionFidelity: empty, box, sphere, the exact triangle mesh or a
    // compound of convex hulls from a decomposition that runs off the main thread. Null for 4.
    std::shared_ptr<btCollisionShape> createShapeByFidelity();
    std::shared_ptr<btCollisionShape> createBoundsBoxShape();
    std::shared_ptr<btCollisionShape> createBodyBoundsBoxShape(const ZEPH::Vector3& position);
    virtual std::shared_ptr<btCollisionShape> createTriangleMeshShape();
    // The cached hull compound, or a placeholder box while a decomposition runs.
    std::shared_ptr<btCollisionShape> createDecompositionShape();
    std::shared_ptr<btCollisionShape> buildHullCompound(const HullShapeData& record);
    void setDecomposedVolume(float volume);
    // Cancels a running decomposition without waiting for it; its completion is then dropped.
    void releaseDecomposition();
    // The hulls of a finished decomposition, each point kept once; the centre the mean of the
    // hull centres, or -centreOffset when that is not finite (no hull).
    static HullShapeData collectDecomposition(const Platform::ConvexDecomposition& instance,
                                              const ZEPH::Vector3& centreOffset);
    // The parameters for count triangle indices: with a subtracting CSG child last among the CSG
    // children, up to ten times the resolution for dense meshes in small boxes.
    Platform::DecompositionParameters decompositionParameters(std::size_t count);
    bool isPreciseCollision() const { return m_bPreciseCollision; }
    float getDecomposedVolume() const { return m_fDecomposedVolume; }
    const VHACDHolder* getDecompositionHolder() const { return m_pDecompositionHolder.get(); }
    const ZEPH::Vector3& getCentreOffset() const { return m_centreOffset; }
    void setCentreOffset(const ZEPH::Vector3& offset) { m_centreOffset = offset; }

protected:
    // Queues one "update_material" while none is pending.
    void notifyMaterialChanged();
    // A kind that makes its brush outside buildBrush (a part operation's merge) installs it here.
    void setShapeBrush(std::shared_ptr<CSGBrush> brush) { m_pBrush = std::move(brush); }
    // A kind whose geometry is not a brush (a mesh part) fills the surfaces itself.
    std::vector<SurfaceData>& mutableSurfaces() { return m_surfaces; }

private:
    void handleNotification(std::int32_t code);
    // The asynchronous path: a box body around the brush now, the surfaces later.
    void usePlaceholderBody();
    // Before the part's body is dropped: the constraints leave it and wait for the new one.
    void detachConstraintsFromBody();
    bool hasDecalChild() const;

    std::vector<SurfaceData> m_surfaces;
    CollisionFidelity m_collisionFidelity = CollisionFidelity::Default;
    ZEPH::Vector3 m_materialOffset{1.0f, 1.0f, 1.0f};
    ZEPH::Color m_materialColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bBloom = false;
    float m_fMaterialAlpha = 1.0f;
    float m_fCustomThreshold = 1.0f;
    ZEPH::String m_strMaterialTexture{"part_suliao.tga"};
    BooleanOperation m_booleanOperation = Union;
    ZEPH::String m_strStaticBatchNo;
    ZEPH::BatchType m_batchType = ZEPH::BatchType::Static;
    bool m_bMaterialNotifyPending = false;
    ZEPH::String m_strCollisionUniqueKey;
    bool m_bRebuildSurfaces = true;
    float m_fScreenSpaceCullStartDis = FLT_MAX;
    float m_fScreenSpaceCullRatioSQ = FLT_MAX;
    float m_fViewDistance = FLT_MAX;
    bool m_bUpdateRequested = true;
    bool m_bBrushDirty = true;
    std::shared_ptr<CSGBrush> m_pBrush;
    SideMap m_sides;
    bool m_bCustomBrush = false;
    bool m_bBuildInFlight = true;
    bool m_bBatchAfterBuild = false;
    ZEPH::Vector3 m_centreOffset{0.0f, 0.0f, 0.0f};
    std::int32_t m_nNavObstacleId = 0;
    // Collision geometry.
    void onDecompositionReady(std::int64_t generation);
    std::unique_ptr<VHACDHolder> m_pDecompositionHolder;
    std::int64_t m_nDecompositionGeneration = 0;
    std::shared_ptr<btTriangleIndexVertexArray> m_pTriangleMesh;
    bool m_bPreciseCollision = false;
    float m_fDecomposedVolume = 0.0f;
};
}
