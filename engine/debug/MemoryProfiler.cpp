/*
 * Keeps a count and a byte sum per kind id in one replaceable instance. An entry comes into being
 * through addCount; the other methods look the id up and do nothing, or answer 0, when it is
 * absent. An object must therefore be counted before its bytes are added.
 */
#include "engine/debug/MemoryProfiler.h"

namespace ZEPH
{
namespace
{
constexpr std::size_t InitialBuckets = 8;

// Clamps because unsigned subtraction would wrap: 5 minus 8 gives 0.
std::uint64_t subtractToZero(std::uint64_t value, std::uint64_t amount)
{
    return value >= amount ? value - amount : 0;
}
}

MemoryProfiler::MemoryProfiler()
    : m_entries(InitialBuckets)
{
    m_entries.max_load_factor(1.0f);
}

void MemoryProfiler::create()
{
    delete s_pInstance;
    s_pInstance = new MemoryProfiler();
}

void MemoryProfiler::destroy()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void MemoryProfiler::addCount(std::uint32_t id)
{
    // operator[] inserts a zeroed entry for a new id.
    m_entries[id].count += 1;
}

void MemoryProfiler::addBytes(std::uint32_t id, std::uint64_t bytes, bool subtract)
{
    auto found = m_entries.find(id);
    if (found == m_entries.end())
        return;
    std::uint64_t& field = found->second.bytes;
    field = subtract ? subtractToZero(field, bytes) : field + bytes;
}

void MemoryProfiler::removeCount(std::uint32_t id, std::uint64_t bytes)
{
    auto found = m_entries.find(id);
    if (found == m_entries.end())
        return;
    Entry& entry = found->second;
    entry.count = entry.count > 0 ? entry.count - 1 : 0;
    entry.bytes = subtractToZero(entry.bytes, bytes);
}

std::int32_t MemoryProfiler::getCount(std::uint32_t id) const
{
    const auto found = m_entries.find(id);
    return found != m_entries.end() ? found->second.count : 0;
}

std::uint64_t MemoryProfiler::getMemorySize(std::uint32_t id) const
{
    const auto found = m_entries.find(id);
    return found != m_entries.end() ? found->second.bytes : 0;
}
}
