#pragma once

#include "engine/math/Box.h"
#include "engine/math/Cullable.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/LazyDeque.h"
#include "engine/memory/Ref.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/model/KeptQueueing.h"
#include "engine/model/MaterialTextureSlot.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "engine/render/RenderInput.h"
#include "engine/resource/Resource.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
class Frustum;
class GPUBuffer;
class Mesh;
class RenderQueue;
class SceneManager;
class SceneNode;
class Texture;
class TextureLoadEvent;
class ExcludeFromBatchEvent;

// A mesh placed in the scene on a scene node: the main mesh and up to two lower-detail meshes,
// drawn with clones of one template material. It owns the renderables and render inputs it
// builds for every sub-mesh, the colour and lighting values its materials read by address every
// frame, and the optional effect passes. Its owner sets meshes, node and template, then calls
// createRenderable; the owner deletes it. Main thread only.
class alignas(64) ModelEntity : public Cullable, public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // What PartMaterial, SkinMaterial and StaticMeshMaterial read of the entity; the entity's
    // own shader parameters of the same meaning are bound to these fields too.
    struct DrawValues
    {
        // The values every frame reads and writes, first: they end the entity's second line, and
        // the product the frame writes is the whole third.
        float shadow = 0.0f;
        float useBakePointLight = 0.0f;
        float bakeShadowIntensity = 0.5f;
        alignas(16) Matrix4 worldViewProjection;
        // Read by the queueing only for render types other than 0.
        Vector4 alphaColor{1.0f, 1.0f, 1.0f, 1.0f};
        Vector4 naturalColor{1.0f, 1.0f, 1.0f, 1.0f};
        Vector4 customColor{1.0f, 1.0f, 1.0f, 1.0f};
        float customThreshold = 1.0f;
        float alpha = 1.0f;
        float discardAlpha = 0.0f;
        // Above 0.5 the texture's alpha is used.
        float textureAlpha = 1.0f;
        Vector4 specularColor{1.0f, 1.0f, 1.0f, 1.0f};
        float specularCoef = 0.0f;
        float specularStrength = 0.0f;
        Vector4 multiCalColor{1.0f, 1.0f, 1.0f, 1.0f};
        std::int32_t reflect = 0;
        float reflectScale = 1.0f;
        std::int32_t reflectMaskTexture = 0;
        std::int32_t edge = 0;
        Vector4 edgeColor{0.0f, 0.0f, 0.0f, 1.0f};
        std::int32_t originalColor = 0;
        bool bloom = false;
        Vector3 uvParam;
        Vector4 skinUVParam;
        float edgeValue = 1.0f;
        float secondEdgeValue = 0.0f;
        Vector2 uvScale;
        std::int32_t multiSamplerSize = 0;
        std::int32_t unitAxis = 0;
        std::int32_t shapeStyle = 0;
        float subMeshAlpha = 1.0f;
        float isSubMesh = -1.0f;
        Vector4 subMeshColor{1.0f, 1.0f, 1.0f, 1.0f};
        Vector3 subMeshUVParam;
        Vector3 subMeshOffsetParam;
        float roughness = 0.9f;
        float metalness = 0.0f;
        Vector2 bakeScale{1.0f, 1.0f};
        Vector2 bakeOffset;
        Vector3 scale{1.0f, 1.0f, 1.0f};
        Vector2 emissiveInfos{0.0f, 1.0f};
        Vector3 emissiveColor;
        MaterialTextureSlot bumpTexture;
        MaterialTextureSlot specularTexture;
        MaterialTextureSlot emissiveTexture;
        // The mesh's material type is the sky or the ambient-occlusion type.
        bool skyMaterial = false;
        bool aoMaterial = false;
        // The voxel light around the owning actor and its block light alone; neutral until an
        // actor placed in a lit world sets them.
        Vector4 voxelLightColor{1.0f, 1.0f, 1.0f, 1.0f};
        Vector4 blockLightColor{0.0f, 0.0f, 0.0f, 1.0f};
    };

    using RenderableList = std::vector<Renderable*, SA<Renderable*>>;
    using InputList = std::vector<RenderInput*, SA<RenderInput*>>;

    // One after-image: where it was drawn, its fading colour and the renderables that draw it.
    struct ModelGhost
    {
        Matrix4 world = Matrix4::ZERO;
        Vector4 color;
        RenderableList renderables;
    };

    // A texture made for a sub-mesh of the main mesh (lod 0) or of a LOD mesh, with the
    // reference its making took.
    struct PreparedTexture
    {
        Texture* texture = nullptr;
        std::int32_t subMesh = 0;
        std::int32_t unit = 0;
        std::int32_t lod = 0;
    };
    using PreparedTextures = std::vector<PreparedTexture, SA<PreparedTexture>>;
    // The usage every texture of an entity is made with.
    static constexpr std::uint32_t TextureUsage = 36;

    // The microseconds that animate "uvParam"; a steady clock unless replaced (tests).
    using MicrosecondClock = std::function<std::int64_t()>;
    static void setMicrosecondClock(MicrosecondClock clock);
    // The light-map id of a baked sub-mesh (key, hash of its names); the light-bake manager's
    // answer once it exists, 0 until then.
    using LightMapIdLookup = std::function<std::int32_t(std::uint64_t key, std::uint32_t hash)>;
    static void setLightMapIdLookup(LightMapIdLookup lookup);
    // The view of items in the viewer's hand: the tessellation manager's for the frame, which
    // lives above this module; the identity until one is installed.
    using ItemViewLookup = std::function<Matrix4()>;
    static void setItemViewLookup(ItemViewLookup lookup);

    explicit ModelEntity(SceneNode* node = nullptr);
    virtual ~ModelEntity();
    ModelEntity(const ModelEntity&) = delete;
    ModelEntity& operator=(const ModelEntity&) = delete;

    // The virtual operations, in the order derived entities and the engine expect them.
    // Draws the chosen renderables now, without queues.
    virtual void render();
    // The template material, with a new reference.
    virtual Ref<Material> getMaterial() const { return m_material; }
    virtual Mesh* getMesh(std::int32_t index) const;
    // Registers the reload observer on the main mesh and builds everything drawable.
    virtual void createRenderable(bool isUiActor, bool fullLighting, std::int32_t mode, std::int32_t batchType);
    virtual void buildRenderables(bool isUiActor, bool fullLighting, std::int32_t mode, std::int32_t batchType);
    // Final, as addToRenderQueue: nothing overrides them, so the frame's calls through a model
    // entity are direct.
    virtual void updateFrame(const Matrix4* viewProj, bool flag, bool transformOnly) final;
    // Matrices for drawing an item in the viewer's hand: its view, then the current camera's
    // second projection. Nothing changes without a current camera.
    virtual void updateItemMatrices();
    virtual void addToRenderQueue(RenderQueue* queue, std::uint8_t value, bool plain, bool prepare) final;
    // Keeps the plain queueing of an entity of one renderable into the queue, when nothing but
    // that renderable goes anywhere (no level of detail, batch, bloom, edge or ghost pass, no
    // decal-only drawing); else keeps nothing.
    void keepQueueing(KeptQueueing& kept, RenderQueue* queue);
    // The plain queueing into the kept queue (updateFrame with transformOnly, then
    // addToRenderQueue with plain and prepare, which a kept one makes no other change) made
    // from the kept renderable; false, having done nothing, unless the queueing is still kept
    // and every stamp of what those read is the kept one's: the materials' bound-value writes
    // and the active camera's view-projection stamp, and the node has not changed (its watch
    // holds). Inline, for the owners' frames. It reads none of the entity's or the node's lines:
    // the entity forgets the kept queueing at every change of what a queueing reads (the node,
    // the mesh, the level of detail, batch, bloom, edge and ghost switches, the render type, the
    // alpha colour, the discard alpha and the matrices), the node tells the watch when it moves
    // or is marked, and the renderable's input tells its watch when its buffers change: the
    // holds are taken on the watch's copy of them.
    bool requeueKept(const KeptQueueing& kept, RenderQueue* queue, std::uint8_t value);
    virtual void addXrayToQueue(RenderQueue* queue);
    virtual void addEdgeDepthToQueue(std::int32_t kind);
    // Light-map ids of the baked sub-meshes under the light-bake key.
    virtual void applyLightBakeIds(std::uint64_t key);
    virtual void setupActorMaterialEx(Texture* texture);
    virtual void setupActorMaterial();
    virtual void setXray(bool on, const Vector4& colour);
    virtual void setEdge(bool on, const Vector4& colour);
    virtual bool isEdgeOn() const { return m_bEdgeOn; }
    virtual void setEdgeWithDepth(bool on, const Vector4& colour, float width);
    virtual bool isEdgeWithDepthOn() const { return m_bEdgeDepthOn; }
    // Each ghost draws every sub-mesh once more a frame: a count above this (scripts give any) is
    // held at it.
    static constexpr std::int32_t MaxGhosts = 64;
    // Interval or count of 0 or less turns the pass off.
    virtual void setGhost(bool on, const Vector4& colour, std::int32_t interval, std::int32_t count);
    virtual void refreshShaderProgram(bool flag);
    // The caller keeps its own reference either way.
    virtual void applySubMeshTexture(Texture* texture, std::int32_t subMesh, std::int32_t unit);
    // The shadow depth texture on unit 1 of the sub-mesh's material, for receivers of real shadows.
    virtual void bindShadowTexture(std::int32_t subMesh);
    // Sets the bake-light values; the argument is not used.
    virtual void updateBakeLight(std::int32_t subMesh) final;
    virtual void addTextureLoadEvent(TextureLoadEvent* event) { m_pendingTextureLoads.push_back(event); }
    virtual void removeTextureLoadEvent(TextureLoadEvent* event);
    // Textures: loaded now, or read on the stream thread and applied in the answers. The
    // diffuse, ambient-occlusion, normal, extra and specular textures feed units 0 to 4.
    virtual void prepareTexture(bool sync, const char* callerName, std::int32_t batchType);
    virtual void prepareTextureForPart(bool sync, const String& partTextureName, const char* callerName,
                                       std::int32_t batchType);
    // Makes the textures without loading them.
    virtual void collectTextures(PreparedTextures& list, const char* callerName);
    virtual void addExcludeFromBatchEvent(ExcludeFromBatchEvent* event) { m_pendingBatchExclusions.push_back(event); }
    virtual void removeExcludeFromBatchEvent(ExcludeFromBatchEvent* event);
    virtual Ref<Material> createXrayMaterial();
    virtual void buildMeshRenderables(bool isUiActor, bool fullLighting, Mesh* mesh, RenderableList& list,
                                      InputList& inputs, std::int32_t mode, std::int32_t batchType);
    // Always synchronous.
    virtual void prepareTextureLOD(const char* callerName, std::int32_t batchType);
    virtual void collectLODTextures(PreparedTextures& list, const char* callerName, std::int32_t batchType);
    virtual void applyLODSubMeshTexture(Texture* texture, std::int32_t subMesh, std::int32_t unit, std::int32_t lod);

    // How the shadow depth texture is sampled: point filtering, clamped, no mipmaps.
    static SamplerState::SamplerDesc shadowSamplerDesc();
    // "*batchType%d" for a sub-mesh in that batch type; empty otherwise and for -1.
    String getBatchTextureSuffix(std::int32_t batchType, std::int32_t subMesh) const;
    // Leaves the static batch through the stream thread; keep true does nothing.
    void excludeFromBatch(bool keep);
    // The exclusion's answer: own buffers for every sub-mesh and input, no batch key any more.
    void leaveStaticBatch();
    void setReflectTexture(const String& name);
    void setReflectMaskTexture(const String& name);
    Texture* getReflectTexture() const { return m_pReflectTexture; }
    Texture* getReflectMaskTexture() const { return m_pReflectMaskTexture; }
    // An empty name gives the sub-meshes their own diffuse textures back.
    void setOverrideTexture(const String& name);
    Texture* getOverrideTexture() const { return m_pOverrideTexture; }
    // Level 0 the diffuse textures, others their chained low-resolution textures where loaded.
    void setTextureLevel(std::int32_t level);
    // How far the texture coordinates have scrolled (u, v), kept by the owner that scrolls them.
    void setTextureOffset(const Vector2& offset) { m_textureOffset = offset; }
    const Vector2& getTextureOffset() const { return m_textureOffset; }
    void setSubMeshTextureWithSampler(Texture* texture, const SamplerState::SamplerDesc& sampler,
                                      std::int32_t subMesh, std::int32_t unit);
    void setTextureOptions(bool first, bool second)
    {
        m_textureOptions[0] = first;
        m_textureOptions[1] = second;
    }
    bool getTextureOption(std::int32_t index) const { return m_textureOptions[index != 0 ? 1 : 0]; }
    void setUrgentTextureLoad(bool on) { m_bUrgentTextureLoad = on; }
    const std::list<TextureLoadEvent*>& getPendingTextureLoads() const { return m_pendingTextureLoads; }
    const std::list<ExcludeFromBatchEvent*>& getPendingBatchExclusions() const { return m_pendingBatchExclusions; }

    // Cullable: both refresh the world box first.
    bool isVisible(const Frustum& frustum) const override;
    bool isFullyInside(const Frustum& frustum) const override;
    bool intersectsFrustum(const Frustum& frustum) { return isVisible(frustum); }
    bool isInsideFrustum(const Frustum& frustum) { return isFullyInside(frustum); }

    // Meshes, node and template.
    void setMeshes(Mesh* main, Mesh* lod1, Mesh* lod2);
    // Takes the material, copies the render type into it and becomes its model entity.
    void setMaterial(const Ref<Material>& material);
    // Copied into the material as well.
    void setRenderType(std::int32_t type);
    std::int32_t getRenderType() const { return m_nRenderType; }
    void setSceneNode(SceneNode* node)
    {
        m_pSceneNode = node;
        noteDrawChange();
    }
    SceneNode* getSceneNode() const { return m_pSceneNode; }
    void setMeshType(std::int32_t type) { m_nMeshType = type; }
    std::int32_t getMeshType() const { return m_nMeshType; }
    void setQualityLevel(std::int32_t level) { m_nQualityLevel = level; }
    bool isMaterialQualityMatch() const;
    void removeMeshListener();

    // Boxes and depth.
    const Box& getMeshBoundingBox() const;
    const Box& getWorldBoundingBox(bool onlyIfDirty);
    float getViewDepth(const Matrix4& view) const;
    std::int32_t getSubMeshCount() const;
    // Null outside the main renderables.
    Ref<Material> getSubMeshMaterial(std::int32_t index) const;
    bool isTransparentRenderType() const;
    bool isBatched() const;

    // The colour model; every setter that changes a value recomputes the final colour.
    void updateFinalColor();
    void setBrightness(const Vector4& value);
    const Vector4& getBrightness() const { return m_brightness; }
    // Read by the lit programs at drawing time: no final-colour work.
    void setVoxelLight(const Vector4& light, const Vector4& blockLight)
    {
        m_drawValues.voxelLightColor = light;
        m_drawValues.blockLightColor = blockLight;
    }
    void setNaturalColor(const Vector4& value);
    const Vector4& getNaturalColor() const { return m_drawValues.naturalColor; }
    void setCustomColor(const Vector4& value);
    const Vector4& getCustomColor() const { return m_drawValues.customColor; }
    void setAlphaColor(const Vector4& value)
    {
        m_drawValues.alphaColor = value;
        noteDrawChange();
    }
    const Vector4& getAlphaColor() const { return m_drawValues.alphaColor; }
    void setOverlayColor(const Vector4& value);
    const Vector4& getOverlayColor() const { return m_overlayColor; }
    void setUseOverlayColorReplaceMode(bool on);
    std::int32_t getUseOverlayColorReplaceMode() const { return m_nOverlayReplaceMode; }
    void setLocalBrightnessScale(float value);
    // The three values a template's look gives, with one final-colour update for them all.
    void setOverlayLook(float localBrightnessScale, const Vector4& overlay, bool replaceMode);
    float getLocalBrightnessScale() const { return m_fLocalBrightnessScale; }
    void setBrightnessScale(float value);
    float getBrightnessScale() const { return m_fBrightnessScale; }
    float getBrightnessProduct() const { return m_fBrightnessProduct; }
    void setAmbientOffset(float value);
    void setColourFactor(const Vector4& value) { m_colourFactor = value; }
    void setColourOffset(const Vector4& value) { m_colourOffset = value; }
    const Vector4& getFinalColor() const { return m_drawValues.multiCalColor; }
    void setShininess(float value);
    float getShininess() const { return m_fShininess; }

    // Plain values.
    void setUseBloom(bool on);
    bool getUseBloom() const { return m_bUseBloom; }
    void setCastRealShadow(bool on) { m_fCastRealShadow = on ? 1.0f : 0.0f; }
    float getCastRealShadow() const { return m_fCastRealShadow; }
    void setReceiveRealShadow(float value) { m_drawValues.shadow = value; }
    float getReceiveRealShadow() const { return m_drawValues.shadow; }
    void setRoughNess(float value) { m_drawValues.roughness = value; }
    float getRoughNess() const { return m_drawValues.roughness; }
    void setMetalNess(float value) { m_drawValues.metalness = value; }
    float getMetalNess() const { return m_drawValues.metalness; }
    void setCustomThreshold(float value) { m_drawValues.customThreshold = value; }
    float getCustomThreshold() const { return m_drawValues.customThreshold; }
    void setDiscardAlpha(float value)
    {
        m_drawValues.discardAlpha = value;
        noteDrawChange();
    }
    float getDiscardAlpha() const { return m_drawValues.discardAlpha; }
    void setAlpha(float value) { m_drawValues.alpha = value; }
    float getAlpha() const { return m_drawValues.alpha; }
    void setUseAOMap(bool on) { m_bUseAOMap = on; }
    void setUseNoiseEdge(bool on) { m_bUseNoiseEdge = on; }
    void setCubeFace(std::int32_t face) { m_nCubeFace = face; }
    // The owner's material kind (an actor's: 0 opaque); carried for the owner's draw decisions.
    void setMaterialKind(std::int32_t kind) { m_nMaterialKind = kind; }
    std::int32_t getMaterialKind() const { return m_nMaterialKind; }
    void setColorParams(const Vector4& params) { m_colorParams = params; }
    const Vector4& getColorParams() const { return m_colorParams; }
    void setLodLevel(std::int32_t level)
    {
        m_nLodLevel = level;
        noteDrawChange();
    }
    std::int32_t getLodLevel() const { return m_nLodLevel; }
    void setBatchKey(std::int32_t index, const String& textureName);
    std::int32_t getBatchIndex() const { return m_nBatchIndex; }
    void setBatchType(std::int32_t type) { m_nBatchType = type; }
    std::int32_t getBatchType() const { return m_nBatchType; }
    // A batch slot entity's alpha-test weight and low-quality flag, which the batch drawing turns
    // into shader options.
    void setBatchAlphaTestWeight(float weight) { m_fBatchAlphaTestWeight = weight; }
    float getBatchAlphaTestWeight() const { return m_fBatchAlphaTestWeight; }
    void setBatchLowQuality(bool on) { m_bBatchLowQuality = on; }
    bool isBatchLowQuality() const { return m_bBatchLowQuality; }
    void setBakeIndex(std::int64_t index) { m_nBakeIndex = index; }
    void setForceBakePointLight(bool on) { m_bForceBakePointLight = on; }
    float getUseBakePointLight() const { return m_drawValues.useBakePointLight; }
    float getBakeShadowIntensity() const { return m_drawValues.bakeShadowIntensity; }
    float getIgnoreMainLight() const { return m_fIgnoreMainLight; }
    void setGhostColorReset(bool on) { m_bGhostColorReset = on; }
    void setVertexDeclOverride(const RenderInput::VertexElements& elements) { m_vertexDeclOverride = elements; }
    // The texture tiling scale a part's entity carries from one rebuild to the next.
    void setTillScale(float scale) { m_fTillScale = scale; }
    float getTillScale() const { return m_fTillScale; }

    // State the passes and tests read.
    const Matrix4& getWorldMatrix() const { return m_worldMatrix; }
    const Matrix4& getViewProjMatrix() const { return m_viewProjMatrix; }
    const Matrix4& getWvpMatrix() const { return m_drawValues.worldViewProjection; }
    const Vector4& getUvParam() const { return m_uvParam; }
    const Vector4& getXrayColor() const { return m_xrayColor; }
    bool isXrayOn() const { return m_bXrayOn; }
    bool isMaterialsDirty() const { return m_bMaterialsDirty; }
    bool hasUvParam() const { return m_bHasUvParam; }
    const RenderableList& getRenderables() const { return m_renderables; }
    const RenderableList& getLodRenderables(std::int32_t lod) const { return lod == 1 ? m_lodRenderables1 : m_lodRenderables2; }
    const InputList& getInputs() const { return m_inputs; }
    const RenderableList& getXrayRenderables() const { return m_xrayRenderables; }
    const RenderableList& getEdgeRenderables() const { return m_edgeRenderables; }
    const RenderableList& getEdgeDepthColorRenderables() const { return m_edgeDepthColorRenderables; }
    const RenderableList& getEdgeDepthRenderables() const { return m_edgeDepthRenderables; }
    const RenderableList& getBloomRenderables() const { return m_bloomRenderables; }
    const std::vector<ModelGhost, SA<ModelGhost>>& getGhosts() const { return m_ghosts; }
    // The list LOD selection draws.
    const RenderableList& chooseLodRenderables() const;

    // Passes.
    void addToBloomQueue();
    void addToRealShadowQueue();
    void addToNearestSliceQueue();
    RenderQueue* getRenderQueueCached(const String& name);

    // Materials.
    Ref<Material> createModelMaterial(bool isUiActor, bool fullLighting);
    Ref<Material> createNewModelMaterial(bool isUiActor, bool fullLighting);
    // The scene entries of the program's shared material, set up again when the root's quality
    // level differs from the one they were set up at (they differ by level).
    void prepareSceneParams(ShaderProgram* program, bool fullLighting);
    void initSceneParams(Material& shared, bool fullLighting);

    const DrawValues& drawValues() const { return m_drawValues; }
    // For writers of the values: any of them may be one a queueing reads.
    DrawValues& changeDrawValues()
    {
        noteDrawChange();
        return m_drawValues;
    }

protected:
    // The model-material parameter sources read these by address.
    friend struct ModelParamSources;

    // The texture unit of the noise-edge texture, for model and skinned materials alike.
    static constexpr std::int32_t NoiseUnit = 4;

    void updateMatrices(const Matrix4* viewProj);
    // updateMatrices' work, inlined into the frame; its part after the view-projection's stamp.
    void refreshMatrices(const Matrix4* viewProj);
    template <bool Plain>
    void refreshMatricesStamped(const Matrix4& vp, std::uint64_t vpStamp);
    // Whether the node's world matrix equals the kept copy (Matrix4::equals): the last
    // comparison's answer while the node's matrix version holds, so the copy is not read.
    bool keptWorldMatches(const Matrix4& world, std::uint64_t version);
    void updateBatchTransform(const Matrix4& world);
    void updateUvParam(bool flag);
    void updateGhostSnapshots();
    void updateBloom();
    void createBloomRenderable(const Renderable& source);
    void destroyBloomRenderables();
    void destroyEdgeRenderables();
    void destroyEdgeDepthRenderables();
    void destroyGhosts();
    void destroyXrayRenderables();
    // Sorting depth and viewport-LOD key from the main camera: the same for every renderable of
    // the entity, so found once a queueing and handed to each.
    struct SortPlace
    {
        float depth = 0.0f;
        std::int32_t key = 0;
    };
    SortPlace findSortPlace() const;
    // findSortPlace's work, inlined into the queueing.
    SortPlace sortPlace() const;
    // Of the entity at the node (its own).
    static SortPlace sortPlaceAt(SceneNode* node);
    // Of an entity at the world position that position() gives (x, y, z in a row), asked only
    // with a main camera.
    template <typename Position>
    static SortPlace sortPlaceFrom(Position position);
    static float viewDepthOf(SceneNode& node, const Matrix4& view);
    static float viewDepthAt(const float* position, const Matrix4& view);
    static void appendAll(RenderQueue& queue, const RenderableList& list);
    // A CSG shape's node (the entity's), or a part of render type other than 0 drawn fully
    // transparent: only the decals of its list are queued.
    bool queuesDecalsOnly(const SceneNode* node) const;
    static void placeForSorting(Renderable& renderable, const SortPlace& place)
    {
        renderable.depth = place.depth;
        renderable.key = place.key;
    }
    void appendToNamedQueue(const char* name, const RenderableList& list);
    // addToRenderQueue's steps: one chosen renderable placed, flagged and queued; only the decals
    // of the list (the entity's plain renderables are skipped); the ghosts of a pass that is on.
    void queueChosen(RenderQueue& queue, Renderable& renderable, const SortPlace& place, std::uint8_t value,
                     bool plain);
    void queueDecals(RenderQueue& queue, const RenderableList& chosen, std::uint8_t value, bool plain);
    void queueGhosts(RenderQueue& queue);
    // A renderable of a pass: a clone of the template, an input over the sub-mesh's buffers.
    Renderable* makePassRenderable(Material* passTemplate, const char* prefix, std::size_t subMesh,
                                   bool outlineBuffer);
    Renderable* makePassRenderable(const Ref<Material>& material, ShaderProgram* program, std::size_t subMesh,
                                   bool outlineBuffer);
    // The same over another vertex buffer in its own layout.
    Renderable* makePassRenderable(const Ref<Material>& material, ShaderProgram* program, std::size_t subMesh,
                                   GPUBuffer* vertexBuffer, const RenderInput::VertexElements& declaration,
                                   std::uint32_t stride);
    // The flag and colour, then whether the pass is to be built: the scene allows x-ray and none
    // is built yet (the render type is the caller's test).
    bool restartXray(bool on, const Vector4& colour);
    // The flag, then whether the pass must be built again (the old one destroyed, the new
    // colour and width kept) and the render type takes it.
    bool restartEdge(bool on, const Vector4& colour);
    bool restartEdgeWithDepth(bool on, const Vector4& colour, float width);
    // False while the values are those held; else the frame count starts again and they are
    // kept, the count held at MaxGhosts (logged), and the caller destroys the old ghosts and
    // builds m_nGhostCount new ones.
    bool restartGhost(bool on, const Vector4& colour, std::int32_t interval, std::int32_t count);
    // The ghosts' schedule, for a positive interval and count: each takes its snapshot in turn,
    // one interval apart, and fades by its colour's alpha over one round. A round reaches 2^37
    // frames, past the frame counter's range.
    std::uint64_t ghostRound() const { return std::uint64_t(m_nGhostInterval) * std::uint64_t(m_nGhostCount); }
    bool isGhostTurn(std::size_t ghost) const
    {
        return m_nFrameCounter % ghostRound() == std::uint64_t(m_nGhostInterval) * ghost;
    }
    float ghostFade() const { return m_ghostColor.w / float(ghostRound()); }
    // The actor set-up of one main material: the light block only (render type 3), or the full
    // set, with a second texture on unit 2 when one is given.
    void bindActorParams(Material& material, bool lightOnly, Texture* secondTexture);
    // Deletes the renderables and inputs of the three lists (each object once).
    void deleteBuiltRenderables();
    // After each write of a value a kept queueing read: the queueing goes.
    void noteDrawChange()
    {
        if (m_bQueueingKept)
            forgetKeptQueueing();
    }

    // What every frame reads and writes, together in the leading three lines of a line-aligned
    // entity (vtable pointer, node, renderables, flags, the entity to prefetch and the first draw
    // values in two; the product) and the view-projection copy's line: updateFrame and
    // addToRenderQueue touch those lines of each entity, not one for every member, and read
    // only the first two. The flags are single bits so that the first block ends within its two
    // lines; what is read only behind a flag (the ghosts behind m_bGhostOn) stays with the rest.
    SceneNode* m_pSceneNode = nullptr;
    Mesh* m_pMesh = nullptr;
    RenderableList m_renderables;
    std::int32_t m_nLodLevel = 0;
    std::int32_t m_nBatchIndex = -1;
    // The node's matrix version m_worldMatrix was last compared with or copied at (0: none),
    // whether it is that matrix bit for bit, and whether the two compared equal.
    std::uint64_t m_nKeptWorldVersion = 0;
    // The stamp of the view-projection the matrices were last multiplied with (0: none).
    std::uint64_t m_nKeptViewProjStamp = 0;
    std::int32_t m_nRenderType = 0;
    std::uint32_t m_nFrameCounter = 0;
    float m_fIgnoreMainLight = 0.0f;
    bool m_bKeptWorldExact : 1 = false;
    bool m_bKeptWorldMatches : 1 = false;
    bool m_bHasUvParam : 1 = false;
    bool m_bGhostOn : 1 = false;
    bool m_bUseBloom : 1 = false;
    bool m_bEdgeOn : 1 = false;
    bool m_bLastQueueKept : 1 = false;
    // Whether m_pKeptQueueing is set: the frame that writes the matrices tests this line's bit,
    // and reads that far pointer only for an entity whose queueing is kept.
    bool m_bQueueingKept : 1 = false;
    // The entity framed FramedAhead after this one last time and its node, as they were then:
    // only ever prefetched (either may have gone since), so that its lines are on the way while
    // this one and those between work.
    const ModelEntity* m_pAheadFramed = nullptr;
    const SceneNode* m_pAheadFramedNode = nullptr;
    DrawValues m_drawValues;
    // Only written by the frame: a line of its own, so that none it reads is written.
    alignas(64) Matrix4 m_viewProjMatrix = Matrix4::ZERO;
    // Read by the frame only while its node's matrix changes.
    Matrix4 m_worldMatrix = Matrix4::ZERO;
    // Empty while m_bGhostOn is off: every change of the ghost values goes through restartGhost,
    // and its callers destroy the old ghosts before building new ones for a pass that is on.
    std::vector<ModelGhost, SA<ModelGhost>> m_ghosts;
    std::int32_t m_nGhostCount = 0;
    std::int32_t m_nGhostInterval = 0;
    std::int64_t m_nBakeIndex = -1;

    Ref<Material> m_material;

    bool m_bXrayOn = false;
    bool m_bShaderRefreshFlag = false;
    bool m_bBloomApplied = false;
    // Read only when bloom, the outline or the light-bake search is on.
    bool m_bMaterialsDirty = false;
    bool m_bEdgeDepthOn = false;
    bool m_bForceBakePointLight = false;
    std::int32_t m_nIsUiActor = 0;
    std::int32_t m_nMeshType = 0;
    std::int32_t m_nQualityLevel = 0;
    Mesh* m_pLodMesh1 = nullptr;
    Mesh* m_pLodMesh2 = nullptr;
    Vector2 m_factor{0.0f, 1.0f};
    Vector4 m_colorParams{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 m_xrayColor{0.0f, 0.62f, 0.0f, 0.5f};
    Vector4 m_edgeColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 m_edgeDepthColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fEdgeWidth = 0.02f;
    Vector4 m_ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 m_brightness{0.6f, 0.6f, 0.6f, 1.0f};
    float m_fAmbientOffset = 0.0f;
    Vector4 m_colourFactor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 m_colourOffset{0.0f, 0.0f, 0.0f, 1.0f};
    float m_fLocalBrightnessScale = 1.0f;
    float m_fBrightnessScale = 1.0f;
    float m_fBrightnessProduct = 1.0f;
    std::int32_t m_nCubeFace = 6;
    Vector4 m_overlayColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t m_nOverlayReplaceMode = 0;
    float m_fShininess = 32.0f;
    float m_fCastRealShadow = 0.0f;
    Vector4 m_ghostColor;
    bool m_bGhostColorReset = false;
    bool m_bUseNoiseEdge = false;
    bool m_bUseAOMap = false;
    Vector4 m_uvParam;
    Vector2 m_edgeParam{1.0f, 0.0f};
    RenderableList m_lodRenderables1;
    RenderableList m_lodRenderables2;
    InputList m_inputs;
    InputList m_lodInputs1;
    InputList m_lodInputs2;
    RenderableList m_xrayRenderables;
    RenderableList m_edgeRenderables;
    RenderableList m_bloomRenderables;
    RenderableList m_edgeDepthColorRenderables;
    RenderableList m_edgeDepthRenderables;
    // Deques: materials hold the elements' addresses while later builds add elements. Made only
    // for lightmapped builds, the one kind that binds them.
    LazyDeque<Vector3, SA<Vector3>> m_lightMapScales;
    LazyDeque<Vector4, SA<Vector4>> m_lightMapUVs;
    mutable Box m_worldBox;
    mutable bool m_bBoxDirty = true;
    std::int32_t m_nMaterialKind = 0;
    std::int32_t m_nBatchType = -1;
    float m_fBatchAlphaTestWeight = 0.0f;
    bool m_bBatchLowQuality = false;
    String m_strBatchTextureName;
    std::int32_t m_nBatchSubIndex = 0;
    RenderInput* m_pLastInput = nullptr;
    float m_fTillScale = 1.0f;
    RenderInput::VertexElements m_vertexDeclOverride;
    std::unordered_map<std::uint64_t, RenderQueue*> m_queueCache;
    // The last answer of getRenderQueueCached (kept while m_bLastQueueKept): the passes ask for
    // the same queue each frame, and find it here rather than in the cache's nodes.
    std::uint64_t m_nLastQueueKey = 0;
    RenderQueue* m_pLastQueue = nullptr;
    // The owner's kept queueing of this entity, told when the renderables change.
    KeptQueueing* m_pKeptQueueing = nullptr;
    Resource::ObserverHandle m_meshListener;
    std::list<TextureLoadEvent*> m_pendingTextureLoads;
    std::list<ExcludeFromBatchEvent*> m_pendingBatchExclusions;
    // Each holds the reference its making took.
    Texture* m_pOverrideTexture = nullptr;
    Texture* m_pReflectTexture = nullptr;
    Texture* m_pReflectMaskTexture = nullptr;
    bool m_bUrgentTextureLoad = true;
    bool m_textureOptions[2] = {false, false};
    std::int32_t m_nTextureLevel = -1;
    Vector2 m_textureOffset{0.0f, 0.0f};
    std::set<String> m_reportedTextureNames;

private:
    // Frees the entity's script handle, when a script saw it.
    void forgetScriptHandle() const;
    // Empties the kept queueing, if any: its renderable is about to change or go. Inline, so that
    // the setters that note a change make no call.
    void forgetKeptQueueing()
    {
        if (m_pKeptQueueing == nullptr)
            return;
        m_pKeptQueueing->clear();
        m_pKeptQueueing = nullptr;
        m_bQueueingKept = false;
    }
    friend class KeptQueueing;
    // Nothing but the renderables goes to a queue: no level of detail, batch, bloom, edge or
    // ghost pass, and not the decals alone.
    bool queuesRenderablesAlone(const SceneNode* node) const;
    // Whether updateFrame with transformOnly would leave the matrices as they are (the node is
    // the entity's).
    bool matricesCurrent(const SceneNode& node) const;
    // The active camera's Camera::getViewProjectionStamp (0 without one), which a kept queueing
    // holds: a camera that still has it has the view-projection the matrices were made with.
    static std::uint64_t activeCameraStamp();
    // The entities framed last, in a ring: each is told of the one framed FramedAhead after it,
    // and forgotten when it is destroyed.
    static constexpr std::size_t FramedAhead = 4;
    static inline std::array<ModelEntity*, FramedAhead> s_recentlyFramed{};
    static inline std::size_t s_nOldestFramed = 0;
    void noteFramed();
    // Whether this frame of the entity makes no call (then updateFrame makes it itself), and the
    // frame that does, with the values' part of both.
    bool framesPlainly(const Matrix4* viewProj) const;
    [[gnu::noinline]] void updateFrameCallingOut(const Matrix4* viewProj, bool flag, bool transformOnly);
    template <bool Plain>
    void refreshFrameValues(bool flag);
    void refreshWorldBox() const;
    // updateBakeLight's work for the scene manager (null: none), inlined into the frame (which does
    // not dispatch it and has the scene manager already), and its part in a scene with light maps on.
    void refreshBakeLight(const SceneManager* scene);
    [[gnu::noinline]] void applyBakeLight(const SceneManager& scene);
    // The kinds a sub-mesh's textures are visited for, the ambient occlusion apart.
    std::span<const std::int32_t> textureKinds() const;
    void postTextureLoad(std::int32_t subMesh, std::int32_t kind, std::int32_t batchType, bool urgent);
    // Made with the entity's options, or both false; carries the sub-mesh's batch key for the type.
    Texture* makeTexture(const String& name, std::int32_t subMesh, std::int32_t batchType, bool plainOptions) const;
    // The reflection texture or its mask on a unit of every sub-mesh; false when it did not load.
    bool applyReflection(const String& name, Texture*& slot, std::int32_t unit);
    Material* mainMaterial(std::int32_t subMesh) const;
};
}

namespace LUA_REGISTER
{
template <typename T>
struct RestrictedHandleTraits;
}

// Scripts hold entities by handle (ModelEntityScriptHandles.cpp): an owner deletes and replaces
// its entity (a part's rebuild) while a script may keep the value, which then raises the invalid
// handle error. The handles are kept beside the entities, not in a ScriptHandled base, whose
// member would move the fields the frame reads off their cache lines.
template <>
struct LUA_REGISTER::RestrictedHandleTraits<ZEPH::ModelEntity>
{
    static std::uint32_t handleOf(const ZEPH::ModelEntity& entity);
    static ZEPH::ModelEntity* resolve(std::uint32_t handle);
};

// The inline queueing, after the class it completes.
#include "engine/model/ModelEntityQueueing.h"
