#pragma once

#include <cstdint>

namespace ZEPH
{
// The base of objects whose count and size the memory profiler tracks by kind. A tracked class
// takes its kind on construction, calls updateStatSize whenever its size may have changed, and
// is taken off the books by this destructor.
class ObjectStat
{
public:
    virtual ~ObjectStat();

    virtual std::uint64_t getMemorySize() const { return 0; }
    // The second size of the texture classes (the copy held apart from the object itself).
    virtual std::uint64_t getExtraMemorySize() const { return 0; }

    // Registers under kind (leaving a previous kind first) with a reported size of 0; taking the
    // kind it already has changes nothing.
    void setStatKind(std::int32_t kind);
    // Reports the change of getMemorySize() since the last report.
    void updateStatSize();

    std::int32_t getStatKind() const { return m_nStatKind; }
    std::uint64_t getReportedSize() const { return m_nReportedSize; }

protected:
    ObjectStat() = default;
    ObjectStat(const ObjectStat&) = delete;
    ObjectStat& operator=(const ObjectStat&) = delete;

private:
    std::int32_t m_nStatKind = 0; // 0: not registered
    std::uint64_t m_nReportedSize = 0;
};
}
