#pragma once

#include <algorithm>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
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
    // The same, from the input's buffers as the caller knows them.
    void take(const void* owner, GPUBuffer* vertices, GPUBuffer* indices);
    void dropAll();
    void dropOf(const void* owner);
    // The holds of the owners `chosen` picks.
    template <typename Chosen>
    void dropOwnedBy(Chosen chosen)
    {
        std::erase_if(m_holds, [&chosen](const Hold& hold) {
            if (!chosen(hold.owner))
                return false;
            drop(hold);
            return true;
        });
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

    std::vector<Hold> m_holds;
};
}
