#pragma once

#include "engine/script/Shared_PtrProxy.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace LUA_REGISTER
{
// A class with an operator new of its own (the engine allocator for ZEPH::AllocatedObject).
template <typename T>
concept OwnOperatorNew = requires(std::size_t size) { T::operator new(size); };

// A value handed to scripts, or an object a script constructed: the proxy owns it until the
// collector finalises it, unless native code took a share of it meanwhile. An object of a class
// with its own operator new is made with it and deleted by the shared pointer's default deleter,
// so it goes back where it came from; any other shares one allocation with its count.
template <typename T>
class ValProxy final : public Shared_PtrProxy<T>
{
public:
    // A copy of the value.
    explicit ValProxy(const T& value) : ValProxy(std::in_place, value) {}

    // An object built from the arguments.
    template <typename... Args>
    explicit ValProxy(std::in_place_t, Args&&... args) : Shared_PtrProxy<T>(make(std::forward<Args>(args)...))
    {
    }

private:
    template <typename... Args>
    static std::shared_ptr<T> make(Args&&... args)
    {
        if constexpr (OwnOperatorNew<T>)
            return std::shared_ptr<T>(new T(std::forward<Args>(args)...));
        else
            return std::make_shared<T>(std::forward<Args>(args)...);
    }
};
}
