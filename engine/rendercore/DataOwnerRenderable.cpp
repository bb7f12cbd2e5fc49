#include "engine/rendercore/DataOwnerRenderable.h"

#include "engine/memory/CategorisedAllocPolicy.h"

namespace ZEPH
{
DataOwnerRenderable::~DataOwnerRenderable()
{
    // Its render input may be among them: the base must not see it afterwards.
    renderInput = nullptr;
    for (const Owned& owned : m_owned)
        owned.release(owned.pointer);
    m_owned.clear();
}

void* DataOwnerRenderable::addMemory(std::size_t bytes)
{
    void* block = CategorisedAllocPolicy::allocate(bytes);
    m_owned.push_back({block, [](void* pointer) { CategorisedAllocPolicy::deallocate(pointer); }});
    return block;
}
}
