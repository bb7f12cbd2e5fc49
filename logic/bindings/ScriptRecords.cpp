#include "logic/bindings/ScriptRecords.h"

#include <memory>
#include <new>
#include <unordered_map>

namespace QUADRON
{
namespace
{
template <typename Record>
struct RecordTable
{
    std::unordered_map<std::uint32_t, std::unique_ptr<Record>> byHandle;
    std::unordered_map<const Record*, std::uint32_t> handles;
    std::uint32_t lastHandle = 0;
};

template <typename Record>
RecordTable<Record>& records()
{
    static RecordTable<Record> table;
    return table;
}
}

template <typename Record>
Record* ScriptRecords<Record>::create()
{
    RecordTable<Record>& table = records<Record>();
    std::unique_ptr<Record> record(new (std::nothrow) Record());
    if (record == nullptr)
        return nullptr;
    // Handle 0 is never given; after a wrap the living handles are stepped over.
    do
        ++table.lastHandle;
    while (table.lastHandle == 0 || table.byHandle.count(table.lastHandle) != 0);
    Record* created = record.get();
    table.handles.emplace(created, table.lastHandle);
    table.byHandle.emplace(table.lastHandle, std::move(record));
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
    table.handles.erase(found);
    table.byHandle.erase(handle);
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
    return found != table.byHandle.end() ? found->second.get() : nullptr;
}

template class ScriptRecords<ZEPH::paramEveryFrame>;
template class ScriptRecords<ZEPH::BulletCfg>;
template class ScriptRecords<ZEPH::CurveCfg>;
}
