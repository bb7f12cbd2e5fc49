#pragma once

#include "engine/thread/ThreadEvent.h"

#include <memory>
#include <mutex>

namespace QUADRON
{
class ObjectModel;
class PartModel;
}

namespace ZEPH
{
class Mesh;

// Readies a part model's mesh on the stream thread (prepare, the entity's mesh, the batch
// set-up) and finishes the entity on the main thread (load, rebuild, textures). The request
// deletes the event; the model only detaches it. The process step holds the model under the
// event's lock while it uses it and detaching takes that lock, so a model being destroyed waits
// for a process step that has it and is never used afterwards.
class PartModelCreateEvent : public ThreadEvent
{
public:
    // Holds a reference to the mesh of its own. Main thread.
    PartModelCreateEvent(QUADRON::PartModel* model, Mesh* mesh);
    ~PartModelCreateEvent() override;

    bool IsAutoDestroy() override { return true; }
    bool IsRetryOnFail() override { return true; }
    bool ProcessEvent() override;
    bool RespondEvent() override;

    // Main thread: the model goes; a step still running finishes first.
    void detach();
    // Main thread: work on the model's entity while no process step uses it.
    std::unique_lock<std::recursive_mutex> lockModel() { return std::unique_lock<std::recursive_mutex>(m_modelLock); }

private:
    // Recursive: the main thread's model operations call one another.
    std::recursive_mutex m_modelLock;
    QUADRON::PartModel* m_pModel;
    Mesh* m_pMesh;
    // The mesh failed for good (not one still arriving): the model stays without mesh.
    bool m_bFailed = false;
};

// Carries the last reference of a released part model through the stream thread, so that the
// model (its entity, node and material) is destroyed on the main thread in a later frame's
// answers, not inside the caller that released it.
class PartMeshDestroyEvent : public ThreadEvent
{
public:
    explicit PartMeshDestroyEvent(std::shared_ptr<QUADRON::ObjectModel> model) : m_model(std::move(model)) {}

    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override
    {
        m_model.reset();
        return true;
    }

private:
    std::shared_ptr<QUADRON::ObjectModel> m_model;
};
}
