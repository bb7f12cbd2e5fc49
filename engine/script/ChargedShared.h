#pragma once

#include "engine/script/ClassInfo.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/Shared_PtrProxy.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace LUA_REGISTER
{
// The deleter of a shared object that a script made: the object's charge goes with the object,
// when its last owner lets it go, on whichever thread that is.
template <typename T>
class ChargedDeleter
{
public:
    explicit ChargedDeleter(NativeCharge charge) : m_charge(std::move(charge)) {}
    void operator()(T* object)
    {
        delete object;
        m_charge.release();
    }
    NativeCharge& charge() { return m_charge; }

private:
    NativeCharge m_charge;
};

template <typename T, typename... Args>
std::shared_ptr<T> makeCharged(NativeCharge charge, Args&&... args)
{
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), ChargedDeleter<T>(std::move(charge)));
}

// An object and its charge in one block: the charge is released after the object goes.
template <typename T>
struct ChargedObject
{
    template <typename... Args>
    explicit ChargedObject(NativeCharge held, Args&&... args)
        : charge(std::move(held)), object(std::forward<Args>(args)...)
    {
    }
    NativeCharge charge;
    T object;
};

// Whether T is made by an allocator of its own (an engine pool), which a shared block would pass by.
template <typename T>
concept AllocatedByItsClass = requires(std::size_t size) { T::operator new(size); };

// A script's new object of T, built from the arguments, on the stack in a proxy that owns it as
// ValProxy's does, with its own bytes charged to the script's state (refused past the limit with
// Lua's "not enough memory", before anything is made) until the object goes. A class without an
// allocator of its own shares one block with its charge and the shared count (a script's "new"
// is made often).
template <typename T, typename... Args>
void createChargedObject(lua_State* L, Args&&... args)
{
    NativeCharge charge = NativeCharge::takeBehindProxy(L, sizeof(T), sizeof(Shared_PtrProxy<T>));
    if constexpr (AllocatedByItsClass<T> || std::is_base_of_v<std::enable_shared_from_this<T>, T>)
    {
        ProxyImpl::create<Shared_PtrProxy<T>>(L, makeCharged<T>(std::move(charge), std::forward<Args>(args)...));
    }
    else
    {
        auto block = std::make_shared<ChargedObject<T>>(std::move(charge), std::forward<Args>(args)...);
        T* object = &block->object;
        ProxyImpl::create<Shared_PtrProxy<T>>(L, std::shared_ptr<T>(std::move(block), object));
    }
}

// The whole of a script's "new" of T: the charged object (createChargedObject) with T's class
// table, one result on the stack.
template <typename T, typename... Args>
int pushChargedNew(lua_State* L, Args&&... args)
{
    createChargedObject<T>(L, std::forward<Args>(args)...);
    ProxyImpl::attachClassTable(L, ClassInfo::of<T>().className());
    return 1;
}

// The charge of the shared object whose proxy is at idx; null for one the program made.
template <typename T>
NativeCharge* chargeOfShared(lua_State* L, int idx)
{
    const auto* shared = dynamic_cast<const Shared_PtrProxy<T>*>(ProxyImpl::fromStack(L, idx));
    if (shared == nullptr)
        return nullptr;
    auto* deleter = std::get_deleter<ChargedDeleter<T>>(shared->pointer());
    return deleter != nullptr ? &deleter->charge() : nullptr;
}
}
