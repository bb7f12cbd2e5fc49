#pragma once

#include "engine/effect/EffectKeySortedList.h"
#include "engine/effect/EffectNameTable.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ZEPH
{
class DataOwnerRenderable;
class EffectBaseRenderer;
class EffectController;
class EffectManualRender;
class EffectManualRender_Special;
class EffectRenderable;
struct EffectRenderResources;
struct Matrix4;
class Texture;
class EffectKeyFrame;
class EffectLayer;
class EffectMaterial;
class EffectParticleControllerSet;
class EffectSystem;
class IElement;
class SamplerState;
class ShaderProgram;

// Through it every effect and effect element is made and destroyed. It keeps the effects by
// instance name and reads each effect file once into a template that new instances copy. The
// element factories need no instance: readers and copies of layers, key frames and materials
// reach them directly. Main thread.
class EffectSystemManager : public Singleton<EffectSystemManager>
{
public:
    using LayerMaker = EffectLayer* (*)();
    // Copies a layer of the class its maker makes in one pass (EffectLayer::copyAs); null for
    // any other class.
    using LayerCopier = EffectLayer* (*)(const EffectLayer& source);

    // Orders renderables: higher render groups first, then blend mode, the material flags and
    // the local-scale flag, then the texture pointer (stable within a run). Compared bytewise.
    struct MaterialKey
    {
        std::uint8_t bytes[16] = {};
        // The order of memcmp, by two big-endian words: looked up per layer every frame.
        bool operator<(const MaterialKey& other) const
        {
            const std::uint64_t a = word(0), b = other.word(0);
            return a != b ? a < b : word(1) < other.word(1);
        }
        bool operator==(const MaterialKey& other) const { return std::memcmp(bytes, other.bytes, 16) == 0; }
        std::uint64_t word(int index) const
        {
            std::uint64_t value;
            std::memcpy(&value, bytes + 8 * index, 8);
            if constexpr (std::endian::native == std::endian::little)
                value = __builtin_bswap64(value);
            return value;
        }
    };
    using RenderablePtr = std::shared_ptr<EffectRenderable>;
    using FreeList = std::deque<RenderablePtr, SA<RenderablePtr>>;
    using RenderableMap =
        std::multimap<MaterialKey, RenderablePtr, std::less<MaterialKey>, SA<std::pair<const MaterialKey, RenderablePtr>>>;
    // The small and frame renderables: many a frame, and only ever read whole.
    using RenderableList = EffectKeySortedList<MaterialKey, RenderablePtr>;

    EffectSystemManager();
    // Deletes what is left, as destroyAllEffectTemplates and destroyAllEffectSystems do.
    ~EffectSystemManager();
    EffectSystemManager(const EffectSystemManager&) = delete;
    EffectSystemManager& operator=(const EffectSystemManager&) = delete;

    // A new instance of the file's template under a name not yet taken; null, logged and shown,
    // for a taken name, and null when the file cannot be read. The caller starts it.
    EffectSystem* createEffectSystem(const String& name, const String& fileName, bool isUI);
    // Null for a name not registered, the empty name among them.
    EffectSystem* getEffectSystem(const String& name) const;
    // The cached template; never loads.
    EffectSystem* getEffectTemplate(const String& fileName) const;
    // Reads the file now into a template and caches it, even when the file turns out damaged.
    // Null, logged and shown unless a download was started, when the file is missing.
    EffectSystem* parseEffectTemplate(const String& fileName);
    // Null does nothing, nor does a second call while a destroy event is pending. A system that
    // still prepares on the running stream thread is deleted later by a destroy event.
    void destroyEffectSystem(EffectSystem* system);
    // True when there was at least one.
    bool destroyAllEffectTemplates();
    // Every registered system but those with the keep flag, which their owners destroy.
    void destroyAllEffectSystems();

    // The programs, states, pooled renderables, queue listeners, distortion material and noise
    // texture of the effect draw; a second call while ready does nothing.
    void initRenderer();
    // Releases what initRenderer made but the samplers, the distortion material and the noise
    // texture, which a later initRenderer reuses.
    void unInitRenderer();
    bool isRendererReady() const { return m_bRendererReady; }
    void preallocateRenderables(std::uint32_t count, std::uint32_t quads, FreeList& list);

    static MaterialKey makeMaterialKey(Texture* texture, std::int32_t renderGroup, std::int32_t blendMode,
                                       const EffectMaterial* material, bool localScale);
    // A renderable for this frame: a normal one with room shared with the layers of the same key,
    // else the front of its free list; a small one is never shared. Null, logged once per process,
    // when the list is empty. The counts only decide sharing.
    EffectRenderable* getRenderable(Texture* texture, std::int32_t renderGroup, std::int32_t blendMode,
                                    EffectMaterial* material, std::uint32_t vertexNum, std::uint32_t indexNum,
                                    bool small);
    EffectRenderable* getRenderableLocalScale(Texture* texture, std::int32_t renderGroup, std::int32_t blendMode,
                                              EffectMaterial* material, std::uint32_t vertexNum,
                                              std::uint32_t indexNum, bool small);
    EffectRenderable* getRenderableImpl(Texture* texture, std::int32_t renderGroup, std::int32_t blendMode,
                                        EffectMaterial* material, std::uint32_t vertexNum, std::uint32_t indexNum,
                                        bool small, bool localScale);
    // Every handed-out renderable back to its free list; the three maps emptied.
    void prepareRenderLists();
    // Only the special ones, out of the main and small maps; the frame map stays.
    void recycleSpecialRenderables();

    // The frame's draw; recycles unless distortion is on and ui is false.
    void renderEffects(bool ui, const Matrix4* viewProjection, bool secondDepth);
    void renderSpecialEffects(bool ui);
    bool hasDistortionEffects() const;
    // The distortion pass over the scene copy in target 3.
    void renderDistortionEffects();
    // The own textures of the distortion renderables that are not distortion only.
    void renderAfterDistortion();
    // The source's single quad appended to the target.
    void mergeRenderable(const RenderablePtr& target, const RenderablePtr& source);
    EffectBaseRenderer* getEffectBaseRenderer();

    const FreeList& getNormalFreeList() const { return m_normalFree; }
    const FreeList& getSmallFreeList() const { return m_smallFree; }
    const FreeList& getLocalScaleFreeList() const { return m_localScaleFree; }
    const RenderableMap& getMainMap() const { return m_mainMap; }
    const RenderableList& getSmallMap() const { return m_smallMap; }
    const RenderableList& getFrameMap() const { return m_frameMap; }
    std::size_t getBloomCopyCount() const { return m_bloomCopies.size(); }
    const EffectRenderResources* getRenderResources() const { return m_pResources.get(); }
    void setEnableDistortion(bool enable) { m_bEnableDistortion = enable; }
    bool getEnableDistortion() const { return m_bEnableDistortion; }

    // A layer of the kind with that type code; null for a code no kind answers.
    static EffectLayer* createLayer(std::uint32_t type);
    // Lets a kind outside the built-in table answer a code (tools and tests); null withdraws it.
    // Without a copier its copies are made by the maker and then copyAttributesTo.
    static void setLayerMaker(std::uint32_t type, LayerMaker maker, LayerCopier copier = nullptr);
    // What the code's maker and then copyAttributesTo give, by the code's copier when it has one.
    static EffectLayer* cloneLayer(const EffectLayer* source);
    // A controller of the kind with that type code; the engine exception for any other code.
    static EffectController* createController(std::uint32_t type);
    static EffectController* cloneController(const EffectController* source);
    static EffectKeyFrame* createKeyFrame();
    static EffectKeyFrame* cloneKeyFrame(const EffectKeyFrame* source);
    static EffectMaterial* createMaterial();
    static EffectMaterial* cloneMaterial(const EffectMaterial* source);
    static EffectParticleControllerSet* createParticleControllerSet();
    static EffectParticleControllerSet* cloneParticleControllerSet(const EffectParticleControllerSet* source);
    // Null does nothing.
    static void destroyElement(IElement* element);

    // The sampler state every effect texture is drawn with; empty until the render resources
    // are set up.
    const std::shared_ptr<SamplerState>& getEffectSamplerState() const { return m_pEffectSamplerState; }
    void setEffectSamplerState(std::shared_ptr<SamplerState> sampler) { m_pEffectSamplerState = std::move(sampler); }

private:
    // The file name itself, or the regional variant written into variant.
    const String& resolveFileName(const String& fileName, String& variant) const;
    // Names in the 260-byte message buffer of the box, cut at 259 characters.
    static void reportError(const char* format, const String& name);

    // getRenderableImpl past its common case: the main map searched on from the cursor when it
    // resumes, else from the key's start; failing that, the front of the free list.
    EffectRenderable* findOrHandOutRenderable(const MaterialKey& key, bool resume, Texture* texture,
                                              std::int32_t renderGroup, std::int32_t blendMode,
                                              EffectMaterial* material, std::uint32_t vertexNum,
                                              std::uint32_t indexNum, bool small, bool localScale);

    // The small renderables merged into runs of one key, far to near; only the nearest runs.
    void appendMergedSmallRenderables(std::vector<RenderablePtr, SA<RenderablePtr>>& drawList);
    void drawRenderable(EffectRenderable& renderable, bool ui, const Matrix4& viewProjection);
    void addBloomCopy(const EffectRenderable& renderable, const Matrix4& viewProjection);
    void deleteBloomCopies();
    void drawBuffers(EffectRenderable& renderable);
    void bindEffectBlendState(const EffectRenderable& renderable, bool ui);
    // "Effect" or "EffectLocalScale" bound with the matrix and unit 0; null when not ready.
    ShaderProgram* bindPlainProgram(const EffectRenderable& renderable, const Matrix4& viewProjection);

    bool m_bRendererReady = false;
    std::atomic<bool> m_bExhaustedLogged{false};
    FreeList m_normalFree;
    FreeList m_smallFree;
    FreeList m_localScaleFree;
    RenderableMap m_mainMap;
    // Where the last search of the main map for a key and size found room, or placed a new
    // renderable: the key's renderables before it were full for that size, and stay so while
    // the room generation holds. Every layer of a frame asks, and a busy key has many full ones.
    struct RoomCursor
    {
        bool valid = false;
        MaterialKey key;
        std::uint32_t vertexNum = 0;
        std::uint32_t indexNum = 0;
        std::uint64_t generation = 0;
        RenderableMap::iterator position;
    };
    RoomCursor m_roomCursor;
    RenderableList m_smallMap;
    RenderableList m_frameMap;
    // The frame draw's working storage, kept for its room.
    std::vector<std::uint32_t, SA<std::uint32_t>> m_smallOrder;
    std::vector<std::size_t, SA<std::size_t>> m_smallRunStarts;
    std::vector<RenderablePtr, SA<RenderablePtr>> m_drawList;
    std::vector<DataOwnerRenderable*, SA<DataOwnerRenderable*>> m_bloomCopies;
    float m_skyParams[4] = {};
    std::unique_ptr<EffectRenderResources> m_pResources;
    std::unique_ptr<EffectBaseRenderer> m_pBaseRenderer;
    std::unique_ptr<EffectManualRender> m_pManualRender;
    std::unique_ptr<EffectManualRender_Special> m_pManualRenderSpecial;
    bool m_bEnableDistortion = false;
    // Both own their effects: the instances by instance name, the templates by file name.
    EffectNameTable m_effectSystems;
    EffectNameTable m_templates;
    std::shared_ptr<SamplerState> m_pEffectSamplerState;
};
}
