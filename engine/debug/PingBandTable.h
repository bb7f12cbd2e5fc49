#pragma once

#include "engine/debug/BandTable.h"

#include <cstdint>

namespace ZEPH
{
// Time during which the latest latency sample lay in each band ("<prefix>0" up to 50 ms, ...,
// "<prefix>500" above 500 ms). A band is credited when the next sample arrives; the first
// sample after a start or a clear only sets the table up.
class PingBandTable
{
public:
    // prefix: "battle_net_ping_" or "battle_logic_ping_".
    explicit PingBandTable(const char* prefix);

    // The band suffix of a sample: "0", "50", "100", "200", "300", "400" or "500".
    static const char* bandOf(std::uint32_t milliseconds);

    void addSample(std::uint32_t milliseconds, std::int64_t now);
    void clear();
    std::int64_t getLastSampleStamp() const { return m_nLastSampleStamp; }
    const BandTable& getTable() const { return m_table; }

private:
    String band(const char* suffix) const;

    const char* m_pPrefix;
    BandTable m_table;
    std::int64_t m_nLastSampleStamp = 0;
};
}
