/*
 * Owns the paramEveryFrame records and translates between their addresses and numeric handles.
 * create enters a record in two maps that mirror each other, handleOf and resolve each search one
 * of them, and destroy removes both entries.
 */
#include "logic/bindings/ParamEveryFrameRecords.h"

#include <memory>
#include <new>
#include <unordered_map>

namespace QUADRON
{
namespace
{
struct RecordTable
{
    // The owning side: erasing an entry here frees the record, while the other map only finds it
    // by address.
    std::unordered_map<std::uint32_t, std::unique_ptr<ZEPH::paramEveryFrame>> byHandle;
    std::unordered_map<const ZEPH::paramEveryFrame*, std::uint32_t> handles;
    // The handle given last, so the first record gets 1. After 4294967295 the increment wraps to
    // 0, which is skipped, and 1 is tried next.
    std::uint32_t lastHandle = 0;
};

RecordTable& records()
{
    static RecordTable table;
    return table;
}
}

ZEPH::paramEveryFrame* ParamEveryFrameRecords::create()
{
    RecordTable& table = records();
    // The nothrow form turns a failed allocation into null, tested before a handle is used or a
    // map changed.
    std::unique_ptr<ZEPH::paramEveryFrame> record(new (std::nothrow) ZEPH::paramEveryFrame());
    if (record == nullptr)
        return nullptr;
    // Handle 0 is never given; after a wrap the living handles are stepped over.
    do
        ++table.lastHandle;
    while (table.lastHandle == 0 || table.byHandle.count(table.lastHandle) != 0);
    // Taken before the move below, which leaves record empty.
    ZEPH::paramEveryFrame* created = record.get();
    table.handles.emplace(created, table.lastHandle);
    table.byHandle.emplace(table.lastHandle, std::move(record));
    return created;
}

void ParamEveryFrameRecords::destroy(ZEPH::paramEveryFrame* record)
{
    RecordTable& table = records();
    const auto found = table.handles.find(record);
    // Null or an unknown address ends here; the pointer is only compared, never dereferenced.
    if (found == table.handles.end())
        return;
    // Copied out first, since the erase invalidates found.
    const std::uint32_t handle = found->second;
    table.handles.erase(found);
    table.byHandle.erase(handle);
}

std::uint32_t ParamEveryFrameRecords::handleOf(const ZEPH::paramEveryFrame& record)
{
    const RecordTable& table = records();
    const auto found = table.handles.find(&record);
    return found != table.handles.end() ? found->second : 0;
}

ZEPH::paramEveryFrame* ParamEveryFrameRecords::resolve(std::uint32_t handle)
{
    const RecordTable& table = records();
    const auto found = table.byHandle.find(handle);
    return found != table.byHandle.end() ? found->second.get() : nullptr;
}
}
