#pragma once

#include "engine/script/Shared_PtrProxy.h"

#include <memory>
#include <utility>

namespace LUA_REGISTER
{
// A value handed to scripts, or an object a script constructed: the proxy owns it until the
// collector finalises it, unless native code took a share of it meanwhile. The object is made
// with its class's own operator new (the engine allocator for ZEPH::AllocatedObject classes)
// and deleted by the shared pointer's default deleter, so it goes back where it came from.
template <typename T>
class ValProxy final : public Shared_PtrProxy<T>
{
public:
    // A copy of the value.
    explicit ValProxy(const T& value) : ValProxy(std::in_place, value) {}

    // An object built from the arguments.
    template <typename... Args>
    explicit ValProxy(std::in_place_t, Args&&... args)
        : Shared_PtrProxy<T>(std::shared_ptr<T>(new T(std::forward<Args>(args)...)))
    {
    }
};
}
