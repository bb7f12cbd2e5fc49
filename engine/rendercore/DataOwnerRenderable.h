#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/rendercore/Renderable.h"

#include <cstddef>
#include <vector>

namespace ZEPH
{
// A renderable that owns the memory and objects its draw reads (a matrix its material points
// at, its render input): they are released, in the order added, when it is deleted.
class DataOwnerRenderable : public Renderable
{
public:
    using ReleaseFunction = void (*)(void*);

    using Renderable::Renderable;
    ~DataOwnerRenderable() override;

    // A block of bytes of the engine allocator; the pointer stays valid until deletion.
    void* addMemory(std::size_t bytes);
    // Deleted through its virtual destructor.
    template <typename T>
    T* addObject(T* object)
    {
        m_owned.push_back({object, [](void* pointer) { delete static_cast<T*>(pointer); }});
        return object;
    }

private:
    struct Owned
    {
        void* pointer;
        ReleaseFunction release;
    };
    std::vector<Owned, SA<Owned>> m_owned;
};
}
