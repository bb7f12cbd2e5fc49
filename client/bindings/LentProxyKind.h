#pragma once

#include "engine/script/ProxyImpl.h"

namespace GameClient
{
// The base of a kind of proxy that lends the library's objects: it owns nothing, and its key
// tells the kind apart for less than a dynamic cast (no handle class has such a key).
template <typename Kind>
class LentProxyKind : public LUA_REGISTER::ProxyImpl
{
public:
    bool ownsObject() const override { return false; }
    const void* handleClassKey() const override { return key(); }
    static const void* key()
    {
        static constexpr char s_key = 0;
        return &s_key;
    }

protected:
    using ProxyImpl::ProxyImpl;
};
}
