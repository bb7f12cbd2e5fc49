/*
 * Each object remembers its kind and the bytes it last reported, so it can take back its own share
 * when it changes kind or dies.
 */
#include "engine/debug/ObjectStat.h"

#include "engine/debug/MemoryProfiler.h"

namespace ZEPH
{
ObjectStat::~ObjectStat()
{
    MemoryProfiler* profiler = MemoryProfiler::Instance();
    // Uses the remembered size: the derived part is already destroyed here, so getMemorySize()
    // would resolve to the base version.
    if (m_nStatKind != 0 && profiler != nullptr)
        profiler->removeCount(static_cast<std::uint32_t>(m_nStatKind), m_nReportedSize);
}

void ObjectStat::setStatKind(std::int32_t kind)
{
    MemoryProfiler* profiler = MemoryProfiler::Instance();
    if (profiler == nullptr || kind == m_nStatKind)
        return;
    if (m_nStatKind != 0)
        profiler->removeCount(static_cast<std::uint32_t>(m_nStatKind), m_nReportedSize);
    m_nStatKind = kind;
    m_nReportedSize = 0;
    profiler->addCount(static_cast<std::uint32_t>(kind));
}

void ObjectStat::updateStatSize()
{
    MemoryProfiler* profiler = MemoryProfiler::Instance();
    if (m_nStatKind == 0 || profiler == nullptr)
        return;
    const std::uint64_t size = getMemorySize();
    const bool shrank = size < m_nReportedSize;
    // Sizes are unsigned, so the change travels as magnitude plus direction: 100 to 60 sends 40
    // with subtract true.
    profiler->addBytes(static_cast<std::uint32_t>(m_nStatKind), shrank ? m_nReportedSize - size : size - m_nReportedSize,
                       shrank);
    m_nReportedSize = size;
}
}
