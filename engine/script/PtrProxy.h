#pragma once

#include "engine/script/ProxyImpl.h"

namespace LUA_REGISTER
{
// A plain pointer handed to scripts; the program keeps ownership, and a proxy kept past its
// object's end is the program's mistake to avoid.
template <typename T>
class PtrProxy final : public ProxyImpl
{
public:
    explicit PtrProxy(T* object) : ProxyImpl(object), m_pDeclared(object) {}
    bool ownsObject() const override { return false; }

private:
    DeclaredPointer declared() const override { return declaredAs(m_pDeclared); }

    T* m_pDeclared;
};
}
