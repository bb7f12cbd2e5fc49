#pragma once

#include "engine/script/ProxyImpl.h"

#include <memory>
#include <utility>

namespace LUA_REGISTER
{
// Shares its object with the program through a shared pointer until the collector finalises it.
template <typename T>
class Shared_PtrProxy : public ProxyImpl
{
public:
    explicit Shared_PtrProxy(std::shared_ptr<T> pointer) : ProxyImpl(pointer.get()), m_pointer(std::move(pointer)) {}
    bool ownsObject() const override { return true; }
    const std::shared_ptr<T>& pointer() const { return m_pointer; }

private:
    DeclaredPointer declared() const override { return declaredAs(m_pointer.get()); }

    std::shared_ptr<T> m_pointer;
};
}
