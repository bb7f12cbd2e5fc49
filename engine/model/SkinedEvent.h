#pragma once

#include "engine/thread/ThreadEvent.h"

#include <atomic>
#include <cstdint>

namespace ZEPH
{
class SkinedEntity;

// The calc-thread pass of one CPU-skinned entity: it blends the vertices into the entity's
// arrays while the main thread renders, and its answer at the start of the next frame uploads
// them. It stays in the calc thread's set until detached; then it answers false and the calc
// thread deletes it. The entity may be gone by then.
class SkinedEvent : public ThreadEvent
{
public:
    explicit SkinedEvent(SkinedEntity* entity) : m_pEntity(entity) {}
    // Deleted while still linked (the calc thread shutting down): the entity lets go of it.
    ~SkinedEvent() override;

    std::int32_t GetLevel() override { return 1; }
    bool ProcessEvent() override;
    bool RespondEvent() override;

    virtual void setActive(std::int32_t active) { m_nActive = active; }
    virtual std::int32_t isActive() const { return m_nActive; }
    virtual void detach() { m_pEntity.store(nullptr, std::memory_order_release); }

private:
    std::atomic<SkinedEntity*> m_pEntity;
    std::int32_t m_nActive = 0;
};
}
