#pragma once

#include "client/objectrender/ObjectModel.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/memory/Ref.h"
#include "engine/memory/String.h"
#include "engine/model/KeptQueueing.h"
#include "engine/rendercore/Material.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace ZEPH
{
class Mesh;
class ModelEntity;
class PartModelCreateEvent;
class RenderQueue;
struct WorldRenderSettings;
}

namespace QUADRON
{
// One part (a CSG result, a primitive shape or a mesh part) drawn through a model entity. The
// entity exists from construction on, even while its mesh is still read on the stream thread;
// every rebuild replaces it whole. Main thread, but for the create event's process step.
class PartModel final : public ObjectModel
{
public:
    static constexpr std::int32_t RenderType = 4;
    static constexpr std::int32_t MeshPartShape = 7;
    // Shapes from here on load on the stream thread when asked to.
    static constexpr std::uint32_t FirstAsyncShape = 6;
    static constexpr std::uint32_t MaxBatchVertices = 43688;
    static constexpr const char* EmptyMeshName = "empty_mesh.mesh";
    // Which quality levels the held material serves.
    static constexpr std::int32_t HighQualityTag = 0;
    static constexpr std::int32_t LowQualityTag = 1;
    static constexpr std::int32_t AnyQualityTag = 2;
    // The part queues, in the order of the actor manager's part queues.
    enum class Queue
    {
        Opaque,
        AlphaTest,
        Transparent,
    };

    PartModel(const ZEPH::String& meshName, std::int32_t shape, std::uint64_t ownerId, float alpha,
              float discardAlpha);
    virtual ~PartModel();
    PartModel(const PartModel&) = delete;
    PartModel& operator=(const PartModel&) = delete;

    // The part-model maker and release of the model manager.
    static void installModelMakers();

    bool render(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera, bool flagA, bool flagB,
                bool flagC) override;
    bool renderDefault(const ZEPH::Matrix4& world) override;
    // With reuse, the renderables as the last full update left them; the kept queueing, which
    // queues the same, is for the callers to try first.
    bool addToRenderQueue(std::uint32_t argb, bool flagC, bool flagA, bool reuse) override;
    bool applyBakedLightmap(std::uint64_t ownerId) override;
    void setBakedLightOverride(bool on) override;
    void refreshLightBake(std::uint64_t ownerId) override;
    std::int32_t getRenderType() const override { return RenderType; }
    std::shared_ptr<ObjectModel> clone(std::uint64_t ownerId) override;
    virtual ZEPH::String getName() const { return m_meshName; }

    // The queue of a part drawn at that opacity (colour alpha x model alpha) and discard alpha.
    static Queue queueFor(float drawAlpha, float discardAlpha);

    void setColor(const ZEPH::Color& colour);
    ZEPH::Color getColor() const;
    void setAlpha(float alpha)
    {
        if (alpha != m_alpha)
            m_keptChoiceKey = 0;
        changeAndMarkDirty(m_alpha, alpha);
    }
    float getAlpha() const { return m_alpha; }
    void setUV(const ZEPH::Vector3& uv);
    ZEPH::Vector3 getUV() const;
    void setShape(std::int32_t shape);
    std::int32_t getMeshKind() const { return m_shape; }
    void setMeshType(std::int32_t type);
    ZEPH::Mesh* getMesh() const;
    ZEPH::ModelEntity* getEntity() const { return m_entity; }
    void setUseBloom(bool on);
    // Takes the caller's reference over and clears its pointer. A material handed in serves
    // every quality level unless its tag says otherwise.
    void setMaterial(ZEPH::Material*& material, std::int32_t qualityTag = AnyQualityTag);
    // A new copy of the entity's material under the same name; null without one.
    ZEPH::Ref<ZEPH::Material> getMaterial() const;
    const ZEPH::Ref<ZEPH::Material>& getPartMaterial() const { return m_material; }
    std::int32_t getMaterialQualityTag() const { return m_materialQualityTag; }
    void setMaterialTextureIndex(std::int32_t index);
    void setScale(const ZEPH::Vector3& scale);
    void setSize(const ZEPH::Vector3& size);

    // Mesh, material and batching.
    void createModelEntity();
    void rebuildEntity(std::int32_t lodOffset);
    bool setupMeshBatch();
    static void loadBatchSkipList();
    void setMesh(ZEPH::Mesh* mesh);

    ZEPH::PartModelCreateEvent* getCreateEvent() const { return m_createEvent; }
    std::int32_t getLightMapIndex() const { return m_lightMapIndex; }
    bool isLightBakePending() const { return m_lightBakePending; }
    bool isEntityBuilt() const { return m_entityBuilt; }

private:
    friend class ZEPH::PartModelCreateEvent;

    // The root's world switches; the engine's defaults without a root.
    static const ZEPH::WorldRenderSettings& worldSettings();
    // Held by main-thread work on the entity while a create event is pending: a process step
    // that has the entity finishes first.
    std::unique_lock<std::recursive_mutex> lockEntity() const;
    // The mesh's first sub-mesh's batch type, -1 without one.
    static std::int32_t firstBatchType(const ZEPH::Mesh* mesh);
    // Sets the natural colour when it differs, recomputes the final colour and takes the
    // entity out of its static batch.
    static void setEntityCustomColor(ZEPH::ModelEntity& entity, const ZEPH::Color& colour);
    // The entity's main mesh, its batch set-up, its rebuild and its textures.
    void completeMesh(ZEPH::Mesh* mesh);
    void postCreateEvent(ZEPH::Mesh* mesh);
    void detachCreateEvent();
    // What the full render and the default render share: brightness, colour, alpha, shadow.
    void applyDrawValues(const ZEPH::Vector4& brightness, float alpha);
    bool queueEntity(std::uint32_t argb, ZEPH::Camera* camera, bool flagA, bool flagC, bool reuse);
    // The part queue of a queueing at that colour and discard alpha, and the flag it writes.
    struct QueueChoice
    {
        Queue queue = Queue::Opaque;
        std::uint8_t value = 0;
    };
    QueueChoice chooseQueue(std::uint32_t argb, bool flagC, float discardAlpha) const;
    // The actor manager's queue of that kind; null without one.
    static ZEPH::RenderQueue* partQueue(Queue queue);
    // What a kept choice is stored under: the colour, the flag and a bit that "none" (0) lacks.
    static std::uint64_t choiceKey(std::uint32_t argb, bool flagC)
    {
        return std::uint64_t(argb) | std::uint64_t(flagC) << 32 | std::uint64_t(1) << 33;
    }
    // A reused entity whose queueing is still kept, with the same stamps, queued from it: the
    // same entry, without reading the entity. False, having done nothing, otherwise (and always
    // under the camera render groups, where the queueing goes to a camera's group).
    bool requeueKept(std::uint32_t argb, bool flagC);
    // render past the entity's check under the pending create event's lock; out of line, so
    // that the common frame, which locks nothing, saves none of the registers the lock's path uses.
    bool renderLocked(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera, bool flagA, bool flagB,
                      bool flagC);
    // render past the entity's check: the lazy frame's comparison and kept queueing, else the
    // full update.
    bool renderEntity(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera, bool flagA, bool flagB,
                      bool flagC);
    // The full update of a changed model (or of any, without the lazy update).
    bool renderChanged(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera, bool flagA, bool flagB,
                       bool flagC);
    // The override texture's turn of a full render; false while it loads.
    bool prepareOverrideTexture();
    void chooseMaterial(std::int32_t quality);

    // What a lazy render reads, together next to the base's flags: a frame of unchanged models
    // is bound by the lines it touches of each.
    ZEPH::ModelEntity* m_entity = nullptr;
    ZEPH::PartModelCreateEvent* m_createEvent = nullptr;
    // The entity's last plain queueing, which an unchanged lazy frame makes again.
    ZEPH::KeptQueueing m_keptQueueing;
    // The last render's arguments, for the lazy comparison; never compared before the first
    // render wrote them, as the model starts dirty.
    std::uint32_t m_lastArgb = 0;
    // Read by every queueing for the queue's choice.
    float m_alpha;
    float m_discardAlpha;
    bool m_lastFlagA = false;
    bool m_lastFlagB = false;
    // The queue the last keeping chose, under the key of the colour and flag it chose at (0 for
    // none; a change of the alpha drops it): a requeueing at those chooses no queue. The kept
    // discard alpha it read stays while the queueing is kept.
    QueueChoice m_keptChoice;
    std::uint64_t m_keptChoiceKey = 0;
    ZEPH::Matrix4 m_lastWorld = ZEPH::Matrix4::ZERO;
    ZEPH::String m_meshName;
    ZEPH::String m_lastTextureName;
    // The manager's reference to the mesh of the name, released with the model.
    ZEPH::Mesh* m_mesh = nullptr;
    float m_tint[3] = {1.0f, 1.0f, 1.0f};
    ZEPH::Ref<ZEPH::Material> m_material;
    std::int32_t m_materialQualityTag = AnyQualityTag;
    std::int32_t m_shape;
    ZEPH::Vector3 m_uv{1.0f, 1.0f, 1.0f};
    ZEPH::Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_useBloom = false;
    bool m_lightBakePending = true;
    std::int32_t m_lightMapIndex = 0;
    std::uint64_t m_ownerId;
    bool m_entityBuilt = false;
};
}
