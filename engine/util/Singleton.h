#pragma once

#include <cstdlib>
#include <new>
#include <utility>

namespace ZEPH
{
// The owning pointer and the creating flag of one engine singleton class. Singletons live on the
// C heap, not in the engine allocator, and are created and destroyed by the engine root only.
// A class may derive from Singleton<T> to answer Instance() itself; a class that keeps its own
// instance pointer is still created through here, so every singleton is made the same way.
template <typename T>
class Singleton
{
public:
    static T* Instance() { return s_pInstance; }
    // True while the root constructs the object.
    static bool isCreating() { return s_bCreating; }

    // Destroys a previous object, then constructs a new one with the creating flag set; null when
    // the allocation fails.
    template <typename... Args>
    static T* create(Args&&... args)
    {
        destroy();
        s_pInstance = construct(std::forward<Args>(args)...);
        return s_pInstance;
    }

    // The client's replace order: the new object is constructed (creating flag set) while the old
    // one still lives, then the old one is destroyed and the new one stored.
    template <typename... Args>
    static T* replace(Args&&... args)
    {
        T* object = construct(std::forward<Args>(args)...);
        destroy();
        s_pInstance = object;
        return object;
    }

    static void destroy()
    {
        T* object = s_pInstance;
        s_pInstance = nullptr;
        if (object == nullptr)
            return;
        object->~T();
        std::free(object);
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    template <typename... Args>
    static T* construct(Args&&... args)
    {
        s_bCreating = true;
        void* memory = std::malloc(sizeof(T));
        T* object = nullptr;
        try
        {
            object = memory != nullptr ? ::new (memory) T(std::forward<Args>(args)...) : nullptr;
        }
        catch (...)
        {
            std::free(memory);
            s_bCreating = false;
            throw;
        }
        s_bCreating = false;
        return object;
    }

    static inline T* s_pInstance = nullptr;
    static inline bool s_bCreating = false;
};
}
