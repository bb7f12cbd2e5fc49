#pragma once

#include "engine/script/ProxyImpl.h"

namespace LUA_REGISTER
{
// How a class with an intrusive count is counted: each such class specialises this with
//   static void addRef(T* object);
//   static void release(T* object);
template <typename T>
struct RefCountTraits;

// Holds one intrusive count of its object while the proxy exists.
template <typename T>
class AutoRefProxy final : public ProxyImpl
{
public:
    explicit AutoRefProxy(T* object) : ProxyImpl(object), m_pCounted(object) { RefCountTraits<T>::addRef(object); }
    ~AutoRefProxy() override { RefCountTraits<T>::release(m_pCounted); }
    AutoRefProxy(const AutoRefProxy&) = delete;
    AutoRefProxy& operator=(const AutoRefProxy&) = delete;

    bool ownsObject() const override { return false; }
    T* object() const { return m_pCounted; }

private:
    DeclaredPointer declared() const override { return declaredAs(m_pCounted); }

    T* m_pCounted;
};
}
