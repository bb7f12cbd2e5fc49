#pragma once

#include "engine/math/BulletCfg.h"
#include "engine/math/CurveCfg.h"
#include "engine/math/paramEveryFrame.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/RestrictedHandleProxy.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace QUADRON
{
// The plain records that scripts make and have not destroyed yet ("paramEveryFrame",
// "BulletCfg", "CurveCfg"), each under a handle that is never given twice while it lives: a
// script that keeps a record's object after "Destroy" finds nothing instead of freed memory, or
// a later record at the same address. A record belongs to the state that made it and goes when
// that state closes, at the game's end; nothing else keeps one (a bullet copies what it reads).
// Main thread only, as the scripts are.
template <typename Record>
class ScriptRecords
{
public:
    // The script memory limit does not see records: a loop that makes them and never destroys
    // them stops here, at as many as the script handles of a class allow.
    static constexpr std::size_t MaxLivePerState = 65535;

    // A new record of L's state with its defaults; null when it cannot be allocated, or, with
    // an error logged, when the state holds MaxLivePerState records of the kind.
    static Record* create(lua_State* L);
    // Frees a living record; anything else is left alone.
    static void destroy(Record* record);
    static std::uint32_t handleOf(const Record& record);
    // Null once the record is destroyed.
    static Record* resolve(std::uint32_t handle);
};

extern template class ScriptRecords<ZEPH::paramEveryFrame>;
extern template class ScriptRecords<ZEPH::BulletCfg>;
extern template class ScriptRecords<ZEPH::CurveCfg>;

template <typename Record>
inline constexpr bool IsScriptRecord = std::is_same_v<Record, ZEPH::paramEveryFrame> ||
                                       std::is_same_v<Record, ZEPH::BulletCfg> ||
                                       std::is_same_v<Record, ZEPH::CurveCfg>;

// Create as scripts call it: the new record, or nil.
template <typename Record>
int createRecord(lua_State* L)
{
    LUA_REGISTER::ObjectConversion<Record>::push(L, ScriptRecords<Record>::create(L));
    return 1;
}

// Destroy's record: a destroyed one, or any value that is no record, is none.
template <typename Record>
struct RecordToDestroy
{
    Record* record;
};

template <typename Record>
void destroyRecord(RecordToDestroy<Record> argument)
{
    ScriptRecords<Record>::destroy(argument.record);
}
}

template <typename T>
    requires QUADRON::IsScriptRecord<T>
struct LUA_REGISTER::RestrictedHandleTraits<T>
{
    static std::uint32_t handleOf(const T& record) { return QUADRON::ScriptRecords<T>::handleOf(record); }
    static T* resolve(std::uint32_t handle) { return QUADRON::ScriptRecords<T>::resolve(handle); }
};

// A destroyed record, whether it is the object of a member or an argument, raises the no-class
// error, as a value that is no object does.
template <typename T>
    requires QUADRON::IsScriptRecord<T>
struct LUA_REGISTER::ObjectConversion<T, void>
{
    static T* read(lua_State* L, int idx)
    {
        auto* proxy = RestrictedHandleProxy<T>::from(ProxyImpl::check(L, idx));
        if (proxy == nullptr)
            ProxyImpl::raiseTypeMismatch(L, idx);
        T* record = RestrictedHandleTraits<T>::resolve(proxy->handle());
        if (record == nullptr)
            ProxyImpl::raiseNoClassError(L);
        return record;
    }

    static T* tryRead(lua_State* L, int idx)
    {
        auto* proxy = RestrictedHandleProxy<T>::from(ProxyImpl::fromStack(L, idx));
        return proxy != nullptr ? RestrictedHandleTraits<T>::resolve(proxy->handle()) : nullptr;
    }

    static void push(lua_State* L, T* record) { pushRestrictedHandle(L, record); }
};

template <typename T>
    requires QUADRON::IsScriptRecord<T>
struct LUA_REGISTER::LuaValue<QUADRON::RecordToDestroy<T>>
{
    static QUADRON::RecordToDestroy<T> read(lua_State* L, int idx) { return {ObjectConversion<T>::tryRead(L, idx)}; }
};
