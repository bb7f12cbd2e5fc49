/*
 * Forwards an event's process step to the entity's CPU skinning and its respond step to the buffer
 * upload; each step loads the entity pointer once and answers false when it is null.
 */
#include "engine/model/SkinedEvent.h"

#include "engine/model/SkinedEntity.h"

namespace ZEPH
{
SkinedEvent::~SkinedEvent()
{
    if (SkinedEntity* entity = m_pEntity.load(std::memory_order_acquire))
        entity->forgetSkinningEvent(this);
}

bool SkinedEvent::ProcessEvent()
{
    SkinedEntity* entity = m_pEntity.load(std::memory_order_acquire);
    if (entity == nullptr)
        return false;
    entity->skinAllOnCpu();
    return true;
}

bool SkinedEvent::RespondEvent()
{
    SkinedEntity* entity = m_pEntity.load(std::memory_order_acquire);
    if (entity == nullptr)
        return false;
    entity->uploadSkinBuffers();
    return true;
}
}
