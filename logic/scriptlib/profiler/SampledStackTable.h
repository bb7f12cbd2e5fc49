#pragma once

#include "logic/scriptlib/profiler/StackRecord.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace QUADRON
{
// Counts stacks in 1024 buckets of four records, chosen by the low ten bits of the stack's hash.
// A stack that finds no place pushes the least counted record of its bucket out.
class SampledStackTable
{
public:
    static constexpr std::uint32_t BucketCount = 1024;
    static constexpr int RecordsPerBucket = 4;
    using Evicted = std::function<void(const StackRecord&)>;

    SampledStackTable();

    static std::uint32_t hash(const std::int32_t* ids, int depth);

    // Counts one sample of the stack; a record pushed out goes to evicted first.
    void add(const std::int32_t* ids, int depth, const Evicted& evicted);
    // Hands every counted record to taken in table order and frees it; answers how many.
    int takeAll(const Evicted& taken);
    void clear();

private:
    std::vector<StackRecord> m_records;
};
}
