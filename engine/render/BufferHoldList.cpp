/*
 * Records which buffers queued entries hold, packed at the front of a slot array that is reused
 * after each dropAll. Every list registers itself on construction, so that strike can find a dying
 * buffer in all of them.
 */
#include "engine/render/BufferHoldList.h"

#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"

namespace ZEPH
{
namespace
{
// Never destroyed: a list of static storage may outlive any other static.
std::vector<BufferHoldList*>& liveLists()
{
    static std::vector<BufferHoldList*>& lists = *new std::vector<BufferHoldList*>();
    return lists;
}
}

BufferHoldList::BufferHoldList()
{
    m_slots.resize(100);
    m_pFree = m_slots.data();
    m_pSlotsEnd = m_slots.data() + m_slots.size();
    liveLists().push_back(this);
}

BufferHoldList::~BufferHoldList()
{
    dropAll();
    std::erase(liveLists(), this);
}

void BufferHoldList::take(const void* owner, const RenderInput& input)
{
    take(owner, input.vertexBuffer, input.indexBuffer);
}

void BufferHoldList::grow()
{
    // Resizing can move the slots, so the position is kept as a count: a full list of 100 becomes
    // 200 slots with the next take at slot 100.
    const std::size_t held = std::size_t(m_pFree - m_slots.data());
    m_slots.resize(2 * m_slots.size());
    m_pFree = m_slots.data() + held;
    m_pSlotsEnd = m_slots.data() + m_slots.size();
}

void BufferHoldList::drop(const Hold& hold)
{
    if (hold.vertices != nullptr)
        hold.vertices->dropQueueHold();
    if (hold.indices != nullptr)
        hold.indices->dropQueueHold();
}

void BufferHoldList::dropAll()
{
    for (const Hold& hold : held())
        drop(hold);
    m_pFree = m_slots.data();
}

void BufferHoldList::dropOf(const void* owner)
{
    dropOwnedBy([owner](const void* held) { return held == owner; });
}

// Rare: its owner released it while a frame still queued it, which the release has reported.
void BufferHoldList::strike(const GPUBuffer& buffer)
{
    for (BufferHoldList* list : liveLists())
        for (Hold& hold : list->held())
        {
            // The hold stays in its slot with a null pointer, which drop skips, so the entry's
            // other buffer is still let go.
            if (hold.vertices == &buffer)
                hold.vertices = nullptr;
            if (hold.indices == &buffer)
                hold.indices = nullptr;
        }
}
}
