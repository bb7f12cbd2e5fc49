#pragma once

#include "engine/math/Matrix4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/tesspass/TessFrameValues.h"
#include "engine/tesspass/TessSectionFrame.h"
#include "engine/util/Singleton.h"

#include <chrono>
#include <initializer_list>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace ZEPH
{
class EnchantItemRenderQueue;
class EnchantSkinedRenderQueue;
class FontRenderQueue;
class FxRenderQueue;
class GizmoRenderQueue;
class GizmoTransformRenderQueue;
class GizmoTransformRenderQueue2;
class GPUBuffer;
class ItemRenderQueue;
class LineRenderQueue;
class PureColorBlockRenderer;
class SkinedRenderQueue;
class StandardRenderQueue;
class TessBaseRenderer;
class TessObject;
class TessObject_Cloud;
class TessObject_Glow;
class TessObject_PoisonCircle;
class TessObject_Sky;
class TessObject_Skybox;
class TessObject_Sun;
class TessObject_VolumetricCloud;
class TessPictureFactory;
class TessRenderQueue;
class Texture;
class WaterRenderQueue;
class WidgetRenderQueue;
class TessRenderable;
class WaterRenderable;
class PureColorBlockRenderable;
struct FontRenderable;
struct FxRenderable;
struct GizmoRenderable;
class GizmoTransformRenderable;
class GizmoTransformRenderable2;
struct ItemRenderable;
struct ItemRenderMesh;
struct LineRenderable;
struct SkinedRenderable;
struct StandardRenderable;
struct WidgetRenderable;

// Owns every dynamically tessellated renderable of the engine, one set a class: makes them for
// their owners, queues them each frame in the render queue of their material and deletes them.
// Also holds the shared quad index buffers, the per-frame draw statistics, the texture-animation
// clock and the values the world renderer hands the queues. When the renderer starts it builds
// one render queue a material, and its four passes draw them at fixed points of the scene's
// frame. Main thread only, but for making the section builds' block renderables, which the
// tessellation thread does too.
class TessManager final : public Singleton<TessManager>, public TessSectionQueueOwner
{
public:
    static constexpr std::int32_t QualityLevels = 3;
    static constexpr std::int32_t TessKinds = 14;
    static constexpr std::int32_t TessKindStride = 15;
    static constexpr std::int32_t DepthMapKind = 12;
    // The solid block kind drawn in the first pass that tests depth but writes none.
    static constexpr std::int32_t NoDepthSolidKind = 5;
    static constexpr std::int32_t WaterKinds = 2;
    static constexpr std::int32_t WaterKindStride = 3;
    // The largest capacity any renderable gets (item meshes); the triangle indices cover it.
    static constexpr std::uint32_t QuadIndexQuads = 4096;
    static constexpr std::uint32_t QuadLineIndexQuads = 2048;
    static constexpr std::uint32_t FanTriangles = 128;

    // Draws of one material kind in a frame.
    struct TessRenderPassBatchInfo
    {
        std::int32_t count;
        std::int32_t max;
        std::int32_t min;
        std::int32_t total;
        bool operator==(const TessRenderPassBatchInfo&) const = default;
    };
    using BatchInfos = std::map<std::int32_t, TessRenderPassBatchInfo>;

    // The render queues, owned; null until the renderer sets them up.
    struct RenderQueues
    {
        TessRenderQueue* tess[QualityLevels * TessKindStride] = {};
        WaterRenderQueue* water[QualityLevels * WaterKindStride] = {};
        SkinedRenderQueue* skined[8] = {};
        ItemRenderQueue* item[6] = {};
        FxRenderQueue* fx[3] = {};
        StandardRenderQueue* standard[7] = {};
        LineRenderQueue* line[4] = {};
        FontRenderQueue* font[3] = {};
        EnchantItemRenderQueue* enchantItem = nullptr;
        EnchantSkinedRenderQueue* enchantSkined = nullptr;
        WidgetRenderQueue* widget = nullptr;
        GizmoRenderQueue* gizmo = nullptr;
        GizmoTransformRenderQueue2* transparentGizmo = nullptr;
        PureColorBlockRenderer* pureColorBlock = nullptr;
        TessPictureFactory* pictureFactory = nullptr;
        GizmoTransformRenderQueue* gizmoTransform = nullptr;
    };

    using ObjectList = std::list<TessObject*, SA<TessObject*>>;

    TessManager();
    ~TessManager();
    TessManager(const TessManager&) = delete;
    TessManager& operator=(const TessManager&) = delete;

    TessRenderable* createTessRenderable(Texture* texture, std::int32_t kind, std::uint8_t ownerFlag);
    void destroyTessRenderable(TessRenderable* renderable);
    // Capacity 2048 quads; the kind is also the key the section renderer groups it by.
    WaterRenderable* createWaterRenderable(std::int32_t kind, std::uint8_t ownerFlag);
    void destroyWaterRenderable(WaterRenderable* renderable);
    // Kinds 5 and 6 make the enchanted variant. Deleted at shut-down only.
    SkinedRenderable* createSkinedRenderable(Texture* texture, std::int32_t kind);
    // Deleted at shut-down only.
    ItemRenderMesh* createItemRenderMesh();
    FxRenderable* createFxRenderable(Texture* texture, std::int32_t kind);
    void destroyFxRenderable(FxRenderable* renderable);
    LineRenderable* createLineRenderable(std::int32_t kind);
    void destroyLineRenderable(LineRenderable* renderable);
    StandardRenderable* createStandardRenderable(Texture* texture, std::int32_t kind);
    void destroyStandardRenderable(StandardRenderable* renderable);
    FontRenderable* createFontRenderable();
    void destroyFontRenderable(FontRenderable* renderable);
    WidgetRenderable* createWidgetRenderable();
    void destroyWidgetRenderable(WidgetRenderable* renderable);
    GizmoRenderable* createGizmoRenderable();
    void destroyGizmoRenderable(GizmoRenderable* renderable);
    PureColorBlockRenderable* createPureColorBlockRenderable();
    void destroyPureColorBlockRenderable(PureColorBlockRenderable* renderable);

    // Queue for this frame; a missing queue or a kind outside it takes nothing.
    void addTessRenderable(TessRenderable* renderable);
    // The depth-map queue of the renderable's level; nothing for level 0.
    void addTessRenderableToDepthMap(TessRenderable* renderable);
    void addWaterRenderable(WaterRenderable* renderable);
    void addFxRenderable(FxRenderable* renderable);
    void addLineRenderable(LineRenderable* renderable);
    void addStandardRenderable(StandardRenderable* renderable);
    void addFontRenderable(FontRenderable* renderable);
    void addItemRenderable(ItemRenderable* renderable);
    void addEnchantItemRenderable(ItemRenderable* renderable);
    void addWidgetRenderable(WidgetRenderable* renderable);
    void addGizmoRenderable(GizmoRenderable* renderable);
    void addTransparentGizmoRenderable(GizmoTransformRenderable2* renderable);
    void addGizmoTransformRenderable(GizmoTransformRenderable* renderable);
    void addPureColorBlockRenderable(PureColorBlockRenderable* renderable);
    void removeFromRenderQueue(StandardRenderable* renderable);

    // The frame's update: the animation clock, and in the per-camera mode the sky-type objects
    // registered with the current camera's "Default" group.
    void tick(float seconds);
    // The end of every frame: every queue emptied, and the statistics rolled while frame
    // profiling is on.
    void clearRenderQueues();
    // One draw of quads of a material kind, counted into the running frame.
    void addBatchInfo(std::int32_t kind, std::int32_t quads) override;

    // Renderer start, once: the vertex declarations, every render queue with its program and
    // states, and the shared index buffers, handed to every renderable made before.
    void initRenderQueues();
    // Shut-down: every renderable still registered, every queue and the index buffers; the
    // set-up may run again afterwards.
    void destroyRenderQueues();
    bool isInitialised() const { return m_bInitialised; }

    // The passes of a frame. A null matrix takes the current camera's view-projection.
    // Opaque blocks and meshes, before the scene's render-queue groups.
    void endRender1(const Matrix4* matrix, bool drawBackgroundObjects);
    // The sky boxes of the background list, after the groups up to "Scene".
    void renderBetween(std::int32_t unused, bool draw);
    // Water, translucent blocks and the late queues, before the "Effect" groups.
    void endRender2(const Matrix4* matrix);
    // Volumetric clouds and text, then every queue emptied.
    void endRender3(const Matrix4* matrix);
    // The depth-map block queues of levels 0, 1 and 2, for the shadow map.
    void renderDepthMap(const Matrix4* matrix);
    // The overlay objects' pass before the scene is drawn (the volumetric clouds' targets).
    void renderOverlayObjectsExtraPass();
    // The render-pass object that runs the passes from a camera's render group; made on the
    // first call.
    TessBaseRenderer* getTessBaseRenderer();
    // Points the scene manager's frame, the shadow map and the scene-colour stages at the
    // passes; after the render stages exist.
    void connectScenePasses();
    // The wave offsets by a frame of this length, each wrapped back by 2000000 at 1000000.
    void advanceWaveClock(float milliseconds);

    // "water_normal.png", loaded on first request; null while it fails (retried at most once a
    // second).
    Texture* getWaterNormalTexture() override;
    // The values the block and water queues read, refreshed at the start of each pass.
    const TessSectionFrame& getSectionFrame() const override { return m_sectionFrame; }
    // The values the other passes read, refreshed with them.
    const TessFrameValues& getFrameValues() const { return m_frameValues; }

    // Sky-type objects, initialised and kept in the background list (sky, cloud, glow, sun,
    // skybox) or the overlay list (poison circle, volumetric cloud) until destroyed.
    TessObject_Sky* createTessObjectSky();
    TessObject_Cloud* createTessObjectCloud();
    TessObject_Glow* createTessObjectGlow();
    TessObject_Sun* createTessObjectSun();
    TessObject_Skybox* createTessObjectSkybox();
    TessObject_PoisonCircle* createTessObjectPoisonCircle();
    TessObject_VolumetricCloud* createTessObjectVolumetricCloud();
    void destroyBackgroundObject(TessObject* object);
    void destroyOverlayObject(TessObject* object);
    ObjectList& getBackgroundObjects() { return m_backgroundObjects; }
    ObjectList& getOverlayObjects() { return m_overlayObjects; }

    RenderQueues& getRenderQueues() { return m_queues; }
    GPUBuffer* getQuadIndexBuffer() const { return m_pQuadIndexBuffer; }
    GPUBuffer* getQuadLineIndexBuffer() const { return m_pQuadLineIndexBuffer; }
    GPUBuffer* getFanIndexBuffer() const { return m_pFanIndexBuffer; }

    float getElapsed() const { return m_fElapsed; }
    float getTickPeriod() const { return m_fTickPeriod; }
    std::int32_t getTickCounter() const { return m_nTickCounter; }

    // The two offsets, then the constants 0.05 and 0.2: the water queues send all four.
    const float* getWaveParams() const { return m_waveParams; }
    void setWaveOffsets(float first, float second);

    std::size_t getTessRenderableCount() const
    {
        const std::lock_guard<std::mutex> guard(m_blockRenderablesLock);
        return m_tessRenderables.size();
    }

    // The client's depth-map texture, which every tess renderer samples; null until it is set.
    void setDepthMapTexture(Texture* texture) { m_pDepthMapTexture = texture; }
    Texture* getDepthMapTexture() const { return m_pDepthMapTexture; }

    // Written by the client's world renderer each frame: 0 a camera transform, 1 and 2 the
    // enchantment texture matrices.
    Matrix4 storedMatrices[3] = {Matrix4::IDENTITY, Matrix4::IDENTITY, Matrix4::IDENTITY};
    // The last complete frame's draws, what debug displays read.
    BatchInfos previousBatchInfos;
    BatchInfos currentBatchInfos;

private:
    template <typename R>
    using Set = std::set<R*, std::less<R*>, SA<R*>>;

    void createQueues();
    void createSectionQueues();
    void createMeshQueues();
    void createOverlayQueues();
    // The scene's, the root's and this manager's values for the frame's passes.
    void refreshFrameValues();
    // The block queues of these kinds, level after level.
    void renderTessLevels(std::initializer_list<std::int32_t> kinds, const Matrix4* matrix);
    // Whether a queue of the kind holds renderables at any level.
    bool tessLevelsQueued(std::int32_t kind) const;
    void renderOther(const Matrix4* matrix);
    void makeSharedIndexBuffers();
    void shareFrameValuesWithPasses();
    void shareQuadIndices();
    void destroyRenderables();
    void deleteQueues();
    static void deleteObjects(ObjectList& objects);
    static bool removeObject(ObjectList& objects, TessObject* object);

    bool m_bInitialised = false;
    RenderQueues m_queues;
    // The section builds make their block renderables (solid, water, pure colour) on the
    // tessellation thread while the frame's objects make and destroy others of those kinds on
    // the main thread: those three tables change under this lock. The others are the main
    // thread's.
    mutable std::mutex m_blockRenderablesLock;
    Set<TessRenderable> m_tessRenderables;
    Set<WaterRenderable> m_waterRenderables;
    Set<PureColorBlockRenderable> m_pureColorBlockRenderables;
    Set<SkinedRenderable> m_skinedRenderables;
    Set<ItemRenderMesh> m_itemRenderMeshes;
    Set<FxRenderable> m_fxRenderables;
    Set<LineRenderable> m_lineRenderables;
    Set<StandardRenderable> m_standardRenderables;
    Set<FontRenderable> m_fontRenderables;
    Set<WidgetRenderable> m_widgetRenderables;
    Set<GizmoRenderable> m_gizmoRenderables;
    float m_fElapsed = 0.0f;
    Texture* m_pDepthMapTexture = nullptr;
    float m_fTickPeriod = 0.1f;
    std::int32_t m_nTickCounter = 0;
    GPUBuffer* m_pQuadIndexBuffer = nullptr;
    GPUBuffer* m_pQuadLineIndexBuffer = nullptr;
    GPUBuffer* m_pFanIndexBuffer = nullptr;
    ObjectList m_backgroundObjects;
    ObjectList m_overlayObjects;
    Texture* m_pWaterNormalTexture = nullptr;
    bool m_bWaterNormalFailureLogged = false;
    std::optional<std::chrono::steady_clock::time_point> m_lastWaterNormalFailure;
    float m_waveParams[4] = {0.0f, 0.0f, 0.05f, 0.2f};
    TessSectionFrame m_sectionFrame;
    TessFrameValues m_frameValues;
    std::unique_ptr<TessBaseRenderer> m_pTessBaseRenderer;
};
}
