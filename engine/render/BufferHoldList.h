#pragma once

#include "engine/render/GPUBuffer.h"

#include <algorithm>
#include <span>
#include <vector>

namespace ZEPH
{
class RenderInput;

// The buffer holds a render queue's entries took, each with the entry's owner. Letting go reads
// only the buffers, never the owners or their inputs, which may be gone or given other buffers
// by then; so every drop matches a take. A buffer destroyed while held is struck from every list
// first. Main thread only.
class BufferHoldList
{
public:
    BufferHoldList();
    // Lets go of the holds still taken.
    ~BufferHoldList();
    BufferHoldList(const BufferHoldList&) = delete;
    BufferHoldList& operator=(const BufferHoldList&) = delete;

    // One hold on each buffer the input draws from, for an entry of `owner`, which is only
    // compared.
    void take(const void* owner, const RenderInput& input);
    // The same, from the input's buffers as the caller knows them: inline, as every queued entry
    // takes its holds.
    [[gnu::always_inline]] void take(const void* owner, GPUBuffer* vertices, GPUBuffer* indices)
    {
        if (vertices == nullptr && indices == nullptr)
            return;
        if (vertices != nullptr)
            vertices->addQueueHold();
        if (indices != nullptr)
            indices->addQueueHold();
        if (m_pFree == m_pSlotsEnd) [[unlikely]]
            grow();
        *m_pFree++ = {owner, vertices, indices};
    }
    void dropAll();
    void dropOf(const void* owner);
    // The holds of the owners `chosen` picks.
    template <typename Chosen>
    void dropOwnedBy(Chosen chosen)
    {
        const std::span<Hold> holds = held();
        const auto kept = std::remove_if(holds.begin(), holds.end(), [&chosen](const Hold& hold) {
            if (!chosen(hold.owner))
                return false;
            drop(hold);
            return true;
        });
        m_pFree = holds.data() + (kept - holds.begin());
    }
    // For a buffer being destroyed.
    static void strike(const GPUBuffer& buffer);

private:
    struct Hold
    {
        const void* owner;
        GPUBuffer* vertices;
        GPUBuffer* indices;
    };
    static void drop(const Hold& hold);
    std::span<Hold> held() { return {m_slots.data(), m_pFree}; }
    // Twice the slots, the holds kept.
    void grow();

    // The holds taken fill the slots from the first up to m_pFree: a take writes the next slot,
    // with one comparison for the room.
    std::vector<Hold> m_slots;
    Hold* m_pFree = nullptr;
    Hold* m_pSlotsEnd = nullptr;
};
}
