#pragma once

#include "engine/script/Shared_PtrProxy.h"

#include <memory>

namespace LUA_REGISTER
{
// A value handed to scripts: the proxy owns a heap copy until the collector finalises it.
template <typename T>
class ValProxy final : public Shared_PtrProxy<T>
{
public:
    explicit ValProxy(const T& value) : Shared_PtrProxy<T>(std::make_shared<T>(value)) {}
};
}
