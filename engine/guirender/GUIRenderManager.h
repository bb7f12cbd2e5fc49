#pragma once

#include "engine/gui/ColourRect.h"
#include "engine/guirender/GUIMaterialType.h"
#include "engine/guirender/GUIVertexDeclaration.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/memory/Ref.h"
#include "engine/memory/String.h"
#include "engine/thread/WaitableTask.h"
#include "engine/util/Singleton.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
class Camera;
class GPUBuffer;
class Material;
class RenderInput;
class Texture;
class WorkerThread;

// The back end through which the engine GUI draws. Producers queue draw records (quads, triangle
// lists, custom render tasks) in submission order between the clip brackets; a flush merges
// neighbouring records of one material, texture pair and kind into batches, uploads each batch
// into the one dynamic vertex buffer, draws it with the shared quad index buffer and empties the
// queue. Holds the GUI materials and the two GUI cameras. One instance; main thread only, but for
// the delayed flush, whose batching runs on the worker "GUIThread".
class GUIRenderManager : public Singleton<GUIRenderManager>
{
public:
    enum RenderMode : std::int32_t
    {
        Render_Delayed = 0,
        Render_Immediate = 1,
    };

    static constexpr std::uint32_t MaxBatchVertices = 24000;
    static constexpr std::uint32_t MaxBatchQuads = MaxBatchVertices / 4;
    static constexpr std::uint32_t IndexCount = MaxBatchQuads * 6;

    using Task = std::function<void()>;
    using Vertices = std::vector<GUIVertexDeclaration>;

    // A texture the queue keeps alive: one resource reference, given back through the texture
    // manager when the list is emptied.
    class HeldTexture
    {
    public:
        HeldTexture() = default;
        explicit HeldTexture(Texture* texture);
        HeldTexture(HeldTexture&& other) noexcept;
        HeldTexture& operator=(HeldTexture&& other) noexcept;
        HeldTexture(const HeldTexture&) = delete;
        HeldTexture& operator=(const HeldTexture&) = delete;
        ~HeldTexture();

        Texture* get() const { return m_pTexture; }

    private:
        Texture* m_pTexture = nullptr;
    };

    // A texture a record draws with. Not counted: its draw list holds the texture's reference.
    class DrawnTexture
    {
    public:
        DrawnTexture() = default;
        explicit DrawnTexture(Texture* texture) : m_pTexture(texture) {}

        Texture* get() const { return m_pTexture; }

    private:
        Texture* m_pTexture = nullptr;
    };

    // The material a record draws with. Not counted either: a counted reference a record would
    // make each queued quad wait for an atomic add.
    class DrawnMaterial
    {
    public:
        DrawnMaterial() = default;
        explicit DrawnMaterial(Material* material) : m_pMaterial(material) {}

        Material* get() const { return m_pMaterial; }
        Material* operator->() const { return m_pMaterial; }
        explicit operator bool() const { return m_pMaterial != nullptr; }
        bool operator==(const Ref<Material>& other) const { return m_pMaterial == other.get(); }

    private:
        Material* m_pMaterial = nullptr;
    };

    // One queued record. Corners are top-left, bottom-right, bottom-left, top-right; a triangle
    // list's only bound its area and a task's are zero. A zero clip means none.
    struct DrawInfo
    {
        // A quad's looks are in its list's quadLooks at extra, unless it has none there: then
        // its four corners take colour and its brightness is zero, as for most text.
        static constexpr std::uint32_t NoLooks = 0xFFFFFFFFu;

        // Provided, so that a new record is not zeroed before its members are initialised: a
        // frame queues thousands.
        DrawInfo() {}

        Vector3 corners[4];
        Rect uvRect;
        Rect clipRect;
        Color colour;
        DrawnTexture texture0;
        DrawnTexture texture1;
        DrawnMaterial material;
        bool isCustomRenderTask = false;
        bool isCustomTriangles = false;
        // A task's or a triangle list's place in its list's tasks or triangle lists, a quad's in
        // its quadLooks: kept apart, a record is trivially destroyed and two cache lines, and
        // text queues thousands.
        std::uint32_t extra = NoLooks;

        // A textured quad, made in its place: text and window trees queue thousands a frame. The
        // corners are copied in one go, over zeros the compiler keeps: given one by one they were
        // copied piece by piece, the larger part of making the record.
        DrawInfo(const std::array<Vector3, 4>& quadCorners, const Rect& uv, const Rect& clip, const Color& quadColour,
                 std::uint32_t looks, Texture* quadTexture0, Texture* quadTexture1, const Ref<Material>& quadMaterial)
            : uvRect(uv)
            , clipRect(clip)
            , colour(quadColour)
            , texture0(quadTexture0)
            , texture1(quadTexture1)
            , material(quadMaterial.get())
            , extra(looks)
        {
            static_assert(sizeof(corners) == sizeof(quadCorners));
            std::memcpy(corners, quadCorners.data(), sizeof(corners));
        }
    };

    // The corner colours and brightness of a quad whose corners differ or that is brightened.
    struct QuadLooks
    {
        ColourRect colours;
        ColourRect brightness;
    };

    // What a batch is keyed by; keys order by level first, so batches draw in submission order.
    struct BatchKey
    {
        std::uint16_t level = 0;
        bool isCustomRenderTask = false;
        bool isCustomTriangles = false;
        Ref<Material> material;
        Texture* texture0 = nullptr;
        Texture* texture1 = nullptr;
        Rect clipRect;

        bool operator<(const BatchKey& other) const;
        bool operator==(const BatchKey& other) const;
    };

    struct Batch
    {
        Vertices vertices;
        BatchKey key;
        std::vector<Task> tasks;
        bool ready = false;
    };

    // The records in submission order and the batches built from them.
    struct DrawList
    {
        std::map<BatchKey, Batch> batches;
        std::vector<DrawInfo> records;
        // A reference on every texture of the records, one for each run of records that draw
        // with it rather than one a record: text queues thousands of quads on one page.
        std::vector<HeldTexture> heldTextures;
        // The same for the records' materials.
        std::vector<Ref<Material>> heldMaterials;
        // What task and triangle-list records draw, each at its record's extra.
        std::vector<Task> tasks;
        std::vector<Vertices> triangleLists;
        // What quads with corner colours or a brightness look like, each at its record's extra.
        std::vector<QuadLooks> quadLooks;

        const Task& taskOf(const DrawInfo& record) const { return tasks[record.extra]; }
        // A quad's are none: it is written from its corners.
        const Vertices& verticesOf(const DrawInfo& record) const
        {
            static const Vertices s_none;
            return record.isCustomTriangles ? triangleLists[record.extra] : s_none;
        }
        // A quad's, as it was queued.
        ColourRect coloursOf(const DrawInfo& record) const
        {
            return record.extra == DrawInfo::NoLooks ? ColourRect(record.colour) : quadLooks[record.extra].colours;
        }
        ColourRect brightnessOf(const DrawInfo& record) const
        {
            return record.extra == DrawInfo::NoLooks ? ColourRect(Color(0.0f, 0.0f, 0.0f, 0.0f))
                                                     : quadLooks[record.extra].brightness;
        }
        // Where the record of a quad of these looks keeps them: in the record itself when its
        // four corners are the same colour, bit for bit, and its brightness is all zero bits.
        std::uint32_t placeLooks(const ColourRect& colours, const ColourRect& brightness);

        // Keeps a non-null texture alive for as long as the records.
        void holdTexture(Texture* texture);
        void holdMaterial(const Ref<Material>& material);
        void clear();

        // What a queued quad holds: both textures and the material. Inline, for what it mostly
        // finds, the last ones held again.
        void holdQuadResources(Texture* texture0, Texture* texture1, const Ref<Material>& material)
        {
            if (texture0 != nullptr && (heldTextures.empty() || heldTextures.back().get() != texture0))
                holdTexture(texture0);
            if (texture1 != nullptr && (heldTextures.empty() || heldTextures.back().get() != texture1))
                holdTexture(texture1);
            if (heldMaterials.empty() || !(heldMaterials.back() == material))
                holdMaterial(material);
        }
    };

    GUIRenderManager(std::int32_t screenWidth, std::int32_t screenHeight);
    ~GUIRenderManager();
    GUIRenderManager(const GUIRenderManager&) = delete;
    GUIRenderManager& operator=(const GUIRenderManager&) = delete;

    // The module above that owns the irregular image renderer installs the call that creates
    // (and so replaces) its singleton; every construction of the manager runs it.
    static void SetIrregularRendererFactory(std::function<void()> create);

    void SetScreenSize(std::int32_t width, std::int32_t height);
    void GetScreenSize(float& width, float& height) const;

    void SetClipRect(const Rect& rect);
    void ClearClipRect() { m_bClipEnabled = false; }
    bool IsClipEnabled() const { return m_bClipEnabled; }
    const Rect& GetClipRect() const { return m_clipRect; }

    // The corners in the order of a record's; producers that hold them in that order in an array
    // hand it on whole.
    void AddQuad(const std::array<Vector3, 4>& corners, const Rect& uvRect, const ColourRect& colours,
                 const ColourRect& brightness, Texture* texture0, Texture* texture1, const Ref<Material>& material);
    void AddQuad(const Vector3& corner0, const Vector3& corner1, const Vector3& corner2, const Vector3& corner3,
                 const Rect& uvRect, const ColourRect& colours, const ColourRect& brightness, Texture* texture0,
                 Texture* texture1, const Ref<Material>& material)
    {
        AddQuad(std::array<Vector3, 4>{corner0, corner1, corner2, corner3}, uvRect, colours, brightness, texture0,
                texture1, material);
    }
    // Takes the vertices over; the caller's list is left empty.
    void AddTriangles(const Vector3& corner0, const Vector3& corner1, const Vector3& corner2, const Vector3& corner3,
                      Vertices& vertices, Texture* texture0, Texture* texture1, const Ref<Material>& material);
    void AddCustomRenderTask(const Rect& rect, Task task);

    // The slot of the type; an absent type gets a new empty slot.
    Ref<Material>& GetMaterial(std::int32_t type) { return m_materials[type]; }
    Ref<Material>& GetBackgroundMaterial() { return m_backgroundMaterial; }
    // A window's own material "MaterialGuiWindow" on that program, with the window materials'
    // blend and depth settings; unit 0 clamps with the filters of the previous material's.
    Ref<Material> CreateWindowMaterial(const String& program, const Material* previous);

    // Draws and empties the front list. A delayed flush hands this flush's records to the worker
    // and draws the batches it built from the previous delayed flush's.
    void Render(std::int32_t mode);
    // Draws and empties the front list as a flat window under the world matrix in the 3-D scene.
    void RenderWorldGUIAutoZ(const Matrix4& worldMatrix);
    // The z at which GUI-camera content lies at that fraction of the half depth range.
    float ScreenDepthToZ(float factor) const { return float(m_nScreenHeight) * factor * 0.5f; }

    // The sequential batching of a list, and the drawing of its ready batches.
    void GenerateBatches(DrawList& list);
    void RenderBatches(DrawList& list);
    // The batching of the delayed flush: each record goes above every batch it overlaps, or
    // joins the single topmost one when it draws with the same state.
    void GenerateBatchesByOverlap(DrawList& list);

    DrawList& GetFrontList() { return m_front; }
    const Matrix4& GetGUIViewProjection() const { return m_guiViewProjection; }
    // Replaces the matrix the cameras gave until the next screen size; the materials read it by
    // address, so the change reaches every GUI draw.
    void SetGUIViewProjection(const Matrix4& viewProjection) { m_guiViewProjection = viewProjection; }
    Camera* GetGUICamera() const { return m_pGuiCamera; }
    Camera* GetActorCamera() const { return m_pActorCamera; }
    void setClipCustomRenderTaskByWindowSize(bool clip) { m_bClipCustomRenderTaskByWindowSize = clip; }
    bool isClipCustomRenderTaskByWindowSize() const { return m_bClipCustomRenderTaskByWindowSize; }

private:
    // Empties the list when a flush leaves, also by an exception of a task.
    class ListEmptier
    {
    public:
        explicit ListEmptier(DrawList& list) : m_list(list) {}
        ~ListEmptier() { m_list.clear(); }
        ListEmptier(const ListEmptier&) = delete;
        ListEmptier& operator=(const ListEmptier&) = delete;

    private:
        DrawList& m_list;
    };

    void Initialize();
    void CreateMaterials();
    void SetupCameras();
    void CreateRenderObjects();

    // The record's clip by the clip decision; false when nothing of it is visible.
    bool decideClip(const Vector3& corner0, const Vector3& corner1, const Vector3& corner2, const Vector3& corner3,
                    Rect& clip) const;
    // Whether a geometry record is queued, with its clip; if so its textures are held.
    bool admitGeometry(const Vector3& corner0, const Vector3& corner1, const Vector3& corner2, const Vector3& corner3,
                       Texture* texture0, Texture* texture1, const Ref<Material>& material, Rect& clip);
    // Whether the record joins the batch of the key: same textures, material and kind, and for
    // a task the same clip (quads and triangle lists merge whatever their clip).
    static bool continuesBatch(const DrawInfo& record, const BatchKey& key);
    // The record's key at the level.
    static BatchKey keyOf(const DrawInfo& record, std::uint16_t level);
    // The hand-over of a delayed flush: waits for the previous batching, exchanges the lists and
    // posts the batching of this flush's records.
    void handOverToRenderThread();
    // "GUIThread", made stopped: only a delayed flush starts it.
    void createRenderThread();
    void stopRenderThread();
    // Appends the record; a record past the batch limit is dropped with the error.
    void AddQuadToBatch(const DrawList& list, Batch& batch, const DrawInfo& record);
    // Switches the scissor test on over a logic-unit clip, in pixels of the drawn area.
    void scissorToClip(const Rect& clip) const;
    // Uploads the vertices and draws them with the material and textures of the key.
    void drawGeometry(const BatchKey& key, const Vertices& vertices, bool asTriangleList);
    void drawWorldPass(const Batch& batch, const Vertices& placed, bool depthPass);
    // Whether the engine root's useNewUI switch is on.
    static bool isNewUIOn();

    std::int32_t m_nScreenWidth;
    std::int32_t m_nScreenHeight;
    Rect m_clipRect;
    bool m_bClipEnabled = false;
    Camera* m_pGuiCamera = nullptr;
    Camera* m_pActorCamera = nullptr;
    Matrix4 m_guiViewProjection = Matrix4::IDENTITY;
    std::unique_ptr<GPUBuffer> m_pVertexBuffer;
    std::unique_ptr<GPUBuffer> m_pIndexBuffer;
    std::unique_ptr<RenderInput> m_pRenderInput;
    bool m_bClipCustomRenderTaskByWindowSize = false;
    std::unordered_map<std::int32_t, Ref<Material>> m_materials;
    Ref<Material> m_backgroundMaterial;
    DrawList m_front;
    // The previous delayed flush's records, owned by the worker from the posting of their
    // batching until the next delayed flush has waited for it.
    DrawList m_back;
    std::shared_ptr<WaitableTaskState<void>> m_pTaskState;
    std::unique_ptr<WorkerThread> m_pThread;
    bool m_bThreadStarted = false;

    static inline std::function<void()> s_createIrregularRenderer;
};

// Emptying a list of thousands of records is then one store.
static_assert(std::is_trivially_destructible_v<GUIRenderManager::DrawInfo>);
// Two cache lines: a frame of text writes thousands, and at twice the size they left the cache.
static_assert(sizeof(GUIRenderManager::DrawInfo) == 128);

// Inline, AddQuad always: text and window trees queue thousands of quads a frame, and a call's
// own cost was as much as the work of queueing one.
inline bool GUIRenderManager::admitGeometry(const Vector3& corner0, const Vector3& corner1, const Vector3& corner2,
                                            const Vector3& corner3, Texture* texture0, Texture* texture1,
                                            const Ref<Material>& material, Rect& clip)
{
    // Outside a clip, as most records are, the clip is answered without a call.
    clip = Rect();
    if (!material || (m_bClipEnabled && !decideClip(corner0, corner1, corner2, corner3, clip)))
        return false;
    m_front.holdQuadResources(texture0, texture1, material);
    return true;
}

[[gnu::always_inline]] inline void GUIRenderManager::AddQuad(const std::array<Vector3, 4>& corners, const Rect& uvRect,
                                                             const ColourRect& colours, const ColourRect& brightness,
                                                             Texture* texture0, Texture* texture1,
                                                             const Ref<Material>& material)
{
    Rect clip;
    if (admitGeometry(corners[0], corners[1], corners[2], corners[3], texture0, texture1, material, clip))
        m_front.records.emplace_back(corners, uvRect, clip, colours.topLeft, m_front.placeLooks(colours, brightness),
                                     texture0, texture1, material);
}

[[gnu::always_inline]] inline std::uint32_t GUIRenderManager::DrawList::placeLooks(const ColourRect& colours,
                                                                                   const ColourRect& brightness)
{
    static_assert(sizeof(ColourRect) == 4 * sizeof(Color) && sizeof(Color) == 16);
    static constexpr ColourRect kZero{Color(0.0f, 0.0f, 0.0f, 0.0f)};
    if (std::memcmp(&colours.topLeft, &colours.topRight, sizeof(Color)) == 0 &&
        std::memcmp(&colours.topLeft, &colours.bottomLeft, sizeof(Color)) == 0 &&
        std::memcmp(&colours.topLeft, &colours.bottomRight, sizeof(Color)) == 0 &&
        std::memcmp(&brightness, &kZero, sizeof(ColourRect)) == 0)
        return DrawInfo::NoLooks;
    quadLooks.push_back(QuadLooks{colours, brightness});
    return static_cast<std::uint32_t>(quadLooks.size() - 1);
}
}
