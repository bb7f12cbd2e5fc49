#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace LUA_REGISTER
{
// A native object kept in a full userdata behind a signature word. Only a block whose word
// holds the expected signature is taken for such an object, so a userdata made by another
// library (or handed a foreign metatable through the debug library) is never read as one, and a
// finalised object is never finalised twice.
class UserdataBlock
{
public:
    template <typename T, typename... Args>
    static T* create(lua_State* L, std::uint64_t signature, Args&&... args)
    {
        static_assert(alignof(T) <= alignof(Header), "a userdata only guarantees 8-byte alignment");
        auto* header = static_cast<Header*>(lua_newuserdata(L, sizeof(Header) + sizeof(T)));
        header->nSignature = 0;
        T* object = new (header + 1) T(std::forward<Args>(args)...);
        header->nSignature = signature;
        return object;
    }

    // The object of the block at idx when it is a live block of that signature, else null.
    static void* find(lua_State* L, int idx, std::uint64_t signature, std::size_t objectSize)
    {
        // Null for anything but userdata; a light userdata has no length, so it fails the size.
        auto* header = static_cast<Header*>(lua_touserdata(L, idx));
        if (header == nullptr || lua_rawlen(L, idx) < sizeof(Header) + objectSize)
            return nullptr;
        return header->nSignature == signature ? header + 1 : nullptr;
    }

    // Marks a live block as finalised and returns its object for destruction; null otherwise.
    static void* retire(lua_State* L, int idx, std::uint64_t signature, std::size_t objectSize)
    {
        void* object = find(L, idx, signature, objectSize);
        return object != nullptr && retire(object, signature) ? object : nullptr;
    }

    // The same for the object of a block that the caller keeps alive (on its stack): true when the
    // block was live, and its object is then the caller's to destroy.
    static bool retire(void* object, std::uint64_t signature)
    {
        Header* header = static_cast<Header*>(object) - 1;
        if (header->nSignature != signature)
            return false;
        header->nSignature = RetiredSignature;
        return true;
    }

private:
    struct Header
    {
        std::uint64_t nSignature;
    };
    static constexpr std::uint64_t RetiredSignature = 0xDEADDEADDEADDEADull;
};
}
