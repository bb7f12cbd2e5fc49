/*
 * Sorts latency samples into bands and adds up, for each band, the time between samples. addSample
 * turns a sample into a band name with bandOf and band, and passes the elapsed time to the table
 * under that name. The stamp of the previous sample links one call to the next, and a stamp of 0
 * means there is none.
 */
#include "engine/debug/PingBandTable.h"

namespace ZEPH
{
PingBandTable::PingBandTable(const char* prefix)
    : m_pPrefix(prefix)
{
}

const char* PingBandTable::bandOf(std::uint32_t milliseconds)
{
    if (milliseconds <= 50)
        return "0";
    if (milliseconds <= 100)
        return "50";
    if (milliseconds <= 200)
        return "100";
    if (milliseconds <= 300)
        return "200";
    if (milliseconds <= 400)
        return "300";
    if (milliseconds <= 500)
        return "400";
    return "500";
}

String PingBandTable::band(const char* suffix) const
{
    return String(m_pPrefix) + suffix;
}

void PingBandTable::addSample(std::uint32_t milliseconds, std::int64_t now)
{
    if (!m_table.empty() && m_nLastSampleStamp != 0)
    {
        // Whole units of 1000000 are kept: a difference of 2500000 gives 2, and the rest is
        // dropped.
        const auto elapsed = static_cast<std::int32_t>((now - m_nLastSampleStamp) / 1000000);
        m_table.add(band(bandOf(milliseconds)), elapsed);
    }
    else
    {
        // "150" is listed for the readers of the table, though no sample selects it.
        m_table.reset({band("0").c_str(), band("50").c_str(), band("100").c_str(), band("150").c_str(),
                       band("200").c_str(), band("300").c_str(), band("400").c_str(), band("500").c_str()});
    }
    m_nLastSampleStamp = now;
}

void PingBandTable::clear()
{
    m_table.clear();
    // Without this the next sample would count the time since before the clear.
    m_nLastSampleStamp = 0;
}
}
