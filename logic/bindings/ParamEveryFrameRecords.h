#pragma once

#include "engine/math/paramEveryFrame.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/RestrictedHandleProxy.h"

#include <cstdint>

namespace QUADRON
{
// The "paramEveryFrame" records that scripts made and have not destroyed yet, each under a
// handle that is never given twice while it lives: a script that keeps a record's object after
// "Destroy" finds nothing instead of freed memory, or of a later record at the same address.
// Main thread only, as the scripts are.
class ParamEveryFrameRecords
{
public:
    // A new record with its defaults; null when it cannot be allocated.
    static ZEPH::paramEveryFrame* create();
    // Frees a living record; anything else is left alone.
    static void destroy(ZEPH::paramEveryFrame* record);
    static std::uint32_t handleOf(const ZEPH::paramEveryFrame& record);
    // Null once the record is destroyed.
    static ZEPH::paramEveryFrame* resolve(std::uint32_t handle);
};
}

template <>
struct LUA_REGISTER::RestrictedHandleTraits<ZEPH::paramEveryFrame>
{
    static std::uint32_t handleOf(const ZEPH::paramEveryFrame& record)
    {
        return QUADRON::ParamEveryFrameRecords::handleOf(record);
    }
    static ZEPH::paramEveryFrame* resolve(std::uint32_t handle) { return QUADRON::ParamEveryFrameRecords::resolve(handle); }
};

// A destroyed record, whether it is the object of a member or an argument, raises the no-class
// error, as a value that is no object does.
template <>
struct LUA_REGISTER::ObjectConversion<ZEPH::paramEveryFrame>
{
    using Record = ZEPH::paramEveryFrame;

    static Record* read(lua_State* L, int idx)
    {
        auto* proxy = dynamic_cast<RestrictedHandleProxy<Record>*>(ProxyImpl::check(L, idx));
        if (proxy == nullptr)
            ProxyImpl::raiseTypeMismatch(L, idx);
        Record* record = RestrictedHandleTraits<Record>::resolve(proxy->handle());
        if (record == nullptr)
            ProxyImpl::raiseNoClassError(L);
        return record;
    }

    static Record* tryRead(lua_State* L, int idx)
    {
        auto* proxy = dynamic_cast<RestrictedHandleProxy<Record>*>(ProxyImpl::fromStack(L, idx));
        return proxy != nullptr ? RestrictedHandleTraits<Record>::resolve(proxy->handle()) : nullptr;
    }

    static void push(lua_State* L, Record* record) { pushRestrictedHandle(L, record); }
};
