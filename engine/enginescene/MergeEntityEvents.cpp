/*
 * Carries a merged entity's loading and deletion through the stream thread's two steps,
 * ProcessEvent and then RespondEvent; a null entity pointer turns either step into a no-op.
 */
#include "engine/enginescene/MergeEntityEvents.h"

#include "engine/enginescene/MergeModelEntity.h"

namespace ZEPH
{
MergeEntityPrepareEvent::~MergeEntityPrepareEvent()
{
    if (MergeModelEntity* entity = m_pEntity.load(std::memory_order_acquire))
        entity->clearPendingEvent(this);
}

bool MergeEntityPrepareEvent::ProcessEvent()
{
    MergeModelEntity* entity = m_pEntity.load(std::memory_order_acquire);
    // A cancelled event counts as done, since nothing is left to load.
    return entity == nullptr || entity->load_obj();
}

bool MergeEntityPrepareEvent::RespondEvent()
{
    MergeModelEntity* entity = m_pEntity.load(std::memory_order_acquire);
    if (entity != nullptr)
    {
        entity->clearPendingEvent(this);
        entity->prepare_obj();
    }
    return true;
}

MergeEntityDestroyEvent::~MergeEntityDestroyEvent()
{
    // Never answered (the thread stopped first): the entity still goes.
    delete m_pEntity;
}

bool MergeEntityDestroyEvent::RespondEvent()
{
    delete m_pEntity;
    // Cleared so that the destructor does not delete the entity again.
    m_pEntity = nullptr;
    return true;
}
}
