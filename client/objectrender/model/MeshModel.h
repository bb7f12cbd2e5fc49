#pragma once

#include "client/objectrender/ObjectModel.h"
#include "engine/thread/ThreadEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ZEPH
{
class Mesh;
class ModelEntity;
class SceneNode;
}

namespace QUADRON
{
class MeshModel;
}

namespace ZEPH
{
// Prepares a mesh model's mesh on the stream thread and builds its entities in the answer. The
// model may go first: its destructor clears the event's model, which the stream thread reads, so
// the pointer is atomic. The event holds a reference to the mesh of its own.
class MeshModelCreateEvent : public ThreadEvent
{
public:
    // Main thread.
    MeshModelCreateEvent(QUADRON::MeshModel* model, Mesh* mesh);
    // Main thread, however the request ends: a model still waiting for this event forgets it.
    ~MeshModelCreateEvent() override;

    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return 1; }
    bool IsRetryOnFail() override { return true; }
    bool ProcessEvent() override;
    bool RespondEvent() override;

    // Main thread.
    void detach() { m_model.store(nullptr, std::memory_order_release); }

private:
    std::atomic<QUADRON::MeshModel*> m_model;
    Mesh* m_pMesh;
};
}

namespace QUADRON
{
// An item drawn from a mesh file: two model entities of one mesh on one scene node, one for the
// world (queue "Scene") and one for the first-person hand (queue "FPV"). The mesh loads at once
// when it can, otherwise on the stream thread. Every holder gets a copy of its own. Main thread.
class MeshModel final : public ObjectModel
{
public:
    static constexpr const char* TransparentMark = "_byMatTrans.";

    explicit MeshModel(const ZEPH::String& meshName);
    ~MeshModel();
    // What a model of the name holds of its own once built: itself, its two entities, its node
    // and its name. The mesh is the mesh manager's, shared by every model of the file.
    static std::size_t heldBytes(const ZEPH::String& meshName);
    MeshModel(const MeshModel&) = delete;
    MeshModel& operator=(const MeshModel&) = delete;

    // Builds the entities now when the mesh loads, else queues its preparation (a request still
    // waiting is aborted). Nothing for an empty name or once built.
    void createEntities();
    void buildEntities(ZEPH::Mesh* mesh, ZEPH::SceneNode* node);

    // flagA: first person; flagC: submit every renderable without level-of-detail choice (first
    // person only). Always false: a mesh model reports no draw.
    bool render(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera, bool flagA, bool flagB,
                bool flagC) override;
    // The entity of the view as it stands; the first-person one into "FPV" with the value flagC.
    bool addToRenderQueue(std::uint32_t argb, bool flagC, bool flagA, bool reuse) override;
    std::int32_t getRenderType() const override { return 2; }
    ZEPH::String getModelName() const override { return m_strMeshName; }
    std::shared_ptr<ObjectModel> clone(std::uint64_t ownerId) override;

    ZEPH::ModelEntity* getWorldEntity() const { return m_pWorldEntity; }
    ZEPH::ModelEntity* getHandEntity() const { return m_pHandEntity; }
    bool isWaiting() const { return m_pPendingEvent != nullptr; }

private:
    friend class ZEPH::MeshModelCreateEvent;

    // Brings the entity's matrices up to date for its view; false without a camera.
    static bool updateMatrices(ZEPH::ModelEntity& entity, ZEPH::Camera* camera, bool firstPerson);
    void detachPendingEvent();

    ZEPH::ModelEntity* m_pWorldEntity = nullptr;
    ZEPH::ModelEntity* m_pHandEntity = nullptr;
    ZEPH::String m_strMeshName;
    // The request owns it; it clears this on its way out.
    ZEPH::MeshModelCreateEvent* m_pPendingEvent = nullptr;
    // The model's reference to its mesh, from the first creation to the end.
    ZEPH::Mesh* m_pMesh = nullptr;
    ZEPH::SceneNode* m_pNode = nullptr;
};
}
