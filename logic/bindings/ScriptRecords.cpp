#include "logic/bindings/ScriptRecords.h"

#include "engine/log/Log.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaStateObject.h"

#include <memory>
#include <new>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace QUADRON
{
namespace
{
template <typename Record>
struct StateRecords;

template <typename Record>
struct RecordTable
{
    struct Entry
    {
        std::unique_ptr<Record> record;
        StateRecords<Record>* owner;
    };
    std::unordered_map<std::uint32_t, Entry> byHandle;
    std::unordered_map<const Record*, std::uint32_t> handles;
    // Handle 0 is never given; once all are, the kind makes no more records.
    std::uint32_t nextHandle = 1;
    bool spentLogged = false;

    void erase(std::uint32_t handle)
    {
        const auto found = byHandle.find(handle);
        if (found == byHandle.end())
            return;
        handles.erase(found->second.record.get());
        byHandle.erase(found);
    }
};

// Never destroyed: a state that closes as the process ends still lets its records go here.
template <typename Record>
RecordTable<Record>& records()
{
    static RecordTable<Record>* table = new RecordTable<Record>;
    return *table;
}

// The records one state made and has not destroyed: they go when the state closes, at the
// game's end, and count against the state's bound.
template <typename Record>
struct StateRecords
{
    std::unordered_set<std::uint32_t> handles;
    // One error while the state stays at its bound, not one per refused call of a loop.
    bool refusalLogged = false;

    StateRecords() = default;
    StateRecords(const StateRecords&) = delete;
    StateRecords& operator=(const StateRecords&) = delete;
    ~StateRecords()
    {
        RecordTable<Record>& table = records<Record>();
        for (const std::uint32_t handle : handles)
            table.erase(handle);
    }
};

// The registry key of a state's records of one kind: the address of this object.
template <typename Record>
const char s_stateRecordsKey = 0;
}

template <typename Record>
Record* ScriptRecords<Record>::create(lua_State* L)
{
    StateRecords<Record>& owned = LUA_REGISTER::luaStateObject<StateRecords<Record>>(L, &s_stateRecordsKey<Record>);
    if (owned.handles.size() >= MaxLivePerState)
    {
        if (!owned.refusalLogged)
            ZEPH_LOG_ERROR("%s.Create refused: the game holds %zu records it has not destroyed",
                           LUA_REGISTER::getLuaClassName(typeid(Record)), owned.handles.size());
        owned.refusalLogged = true;
        return nullptr;
    }
    RecordTable<Record>& table = records<Record>();
    const std::uint32_t handle = LUA_REGISTER::takeScriptHandle(table.nextHandle);
    if (handle == LUA_REGISTER::InvalidScriptHandle)
    {
        if (!std::exchange(table.spentLogged, true))
            ZEPH_LOG_ERROR("%s.Create refused: every handle of the kind has been given",
                           LUA_REGISTER::getLuaClassName(typeid(Record)));
        return nullptr;
    }
    // A failed allocation loses its handle, one of four billion.
    std::unique_ptr<Record> record(new (std::nothrow) Record());
    if (record == nullptr)
        return nullptr;
    Record* created = record.get();
    owned.handles.insert(handle);
    table.handles.emplace(created, handle);
    table.byHandle.emplace(handle, typename RecordTable<Record>::Entry{std::move(record), &owned});
    return created;
}

template <typename Record>
void ScriptRecords<Record>::destroy(Record* record)
{
    RecordTable<Record>& table = records<Record>();
    const auto found = table.handles.find(record);
    if (found == table.handles.end())
        return;
    const std::uint32_t handle = found->second;
    StateRecords<Record>* owner = table.byHandle.at(handle).owner;
    owner->handles.erase(handle);
    owner->refusalLogged = false;
    table.erase(handle);
}

template <typename Record>
std::uint32_t ScriptRecords<Record>::handleOf(const Record& record)
{
    const RecordTable<Record>& table = records<Record>();
    const auto found = table.handles.find(&record);
    return found != table.handles.end() ? found->second : 0;
}

template <typename Record>
Record* ScriptRecords<Record>::resolve(std::uint32_t handle)
{
    const RecordTable<Record>& table = records<Record>();
    const auto found = table.byHandle.find(handle);
    return found != table.byHandle.end() ? found->second.record.get() : nullptr;
}

template class ScriptRecords<ZEPH::paramEveryFrame>;
template class ScriptRecords<ZEPH::BulletCfg>;
template class ScriptRecords<ZEPH::CurveCfg>;
}
