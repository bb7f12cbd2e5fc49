/*
 * Counts samples per call stack in a table whose size is fixed at construction. A stack's hash
 * picks a bucket; within it the stack raises a matching count, fills a free record or replaces the
 * least counted one. Replaced records go to the caller's callback and the rest are handed over by
 * takeAll, so the same stack can be reported more than once and its counts must be summed.
 */
#include "logic/scriptlib/profiler/SampledStackTable.h"

#include "logic/scriptlib/profiler/ProfilerLog.h"

#include <algorithm>
#include <cstring>

namespace QUADRON
{
SampledStackTable::SampledStackTable()
    : m_records(BucketCount * RecordsPerBucket)
{
}

// Rotates the value left by 8 bits and adds 41 times the id, so order matters: ids {1, 2} give 41,
// then 41 * 256 + 82 = 10578, which is bucket 338; {2, 1} give 21033, bucket 553.
std::uint32_t SampledStackTable::hash(const std::int32_t* ids, int depth)
{
    std::uint32_t value = 0;
    for (int i = 0; i < depth; ++i)
        value = ((value << 8) | (value >> 24)) + static_cast<std::uint32_t>(ids[i]) * 41u;
    return value;
}

// depth must lie in 0..StackRecord::MaxDepth, as the copy into the record does not check it.
void SampledStackTable::add(const std::int32_t* ids, int depth, const Evicted& evicted)
{
    const std::uint32_t stackHash = hash(ids, depth);
    PROFILER_LOG_DEBUG("hash %u", stackHash);
    StackRecord* bucket = &m_records[(stackHash % BucketCount) * RecordsPerBucket];
    const auto store = [&](StackRecord& record) {
        record.count = 1;
        record.depth = depth;
        std::memcpy(record.ids, ids, sizeof(std::int32_t) * static_cast<std::size_t>(depth));
    };
    for (int i = 0; i < RecordsPerBucket; ++i)
    {
        StackRecord& record = bucket[i];
        if (record.isFree())
        {
            store(record);
            PROFILER_LOG_DEBUG("hash %u add first %d %d", stackHash, record.count, record.depth);
            return;
        }
        if (record.depth != depth)
            continue;
        if (std::equal(ids, ids + depth, record.ids))
        {
            ++record.count;
            PROFILER_LOG_DEBUG("hash %u add %d %d", stackHash, record.count, record.depth);
            return;
        }
        // A different stack of the same depth: it takes a place rather than searching on.
        break;
    }
    StackRecord* least = bucket;
    // On a tie the earlier record is chosen. A free record has count 0, so it is preferred to any
    // counted one and nothing is evicted.
    for (int i = 1; i < RecordsPerBucket; ++i)
        if (bucket[i].count < least->count)
            least = &bucket[i];
    // The callback must run before the store, which overwrites the record in place.
    if (least->count > 0)
        evicted(*least);
    store(*least);
    PROFILER_LOG_DEBUG("hash %d add new %d %d", static_cast<int>(stackHash), least->count, least->depth);
}

int SampledStackTable::takeAll(const Evicted& taken)
{
    int count = 0;
    for (StackRecord& record : m_records)
    {
        if (record.count <= 0)
            continue;
        taken(record);
        // Count and depth must both be zero for isFree; the old ids may stay, since depth bounds
        // their use.
        record.count = 0;
        record.depth = 0;
        ++count;
    }
    return count;
}

void SampledStackTable::clear()
{
    std::fill(m_records.begin(), m_records.end(), StackRecord{});
}
}
