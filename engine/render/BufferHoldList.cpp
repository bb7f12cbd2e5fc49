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
    m_holds.reserve(100);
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

void BufferHoldList::take(const void* owner, GPUBuffer* vertices, GPUBuffer* indices)
{
    if (vertices == nullptr && indices == nullptr)
        return;
    if (vertices != nullptr)
        vertices->addQueueHold();
    if (indices != nullptr)
        indices->addQueueHold();
    m_holds.push_back({owner, vertices, indices});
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
    for (const Hold& hold : m_holds)
        drop(hold);
    m_holds.clear();
}

void BufferHoldList::dropOf(const void* owner)
{
    dropOwnedBy([owner](const void* held) { return held == owner; });
}

// Rare: its owner released it while a frame still queued it, which the release has reported.
void BufferHoldList::strike(const GPUBuffer& buffer)
{
    for (BufferHoldList* list : liveLists())
        for (Hold& hold : list->m_holds)
        {
            if (hold.vertices == &buffer)
                hold.vertices = nullptr;
            if (hold.indices == &buffer)
                hold.indices = nullptr;
        }
}
}
