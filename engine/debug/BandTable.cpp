/*
 * Sums milliseconds per band name and hands out a copy converted to whole seconds.
 */
#include "engine/debug/BandTable.h"

namespace ZEPH
{
void BandTable::reset(std::initializer_list<const char*> names)
{
    m_bands.clear();
    for (const char* name : names)
        m_bands.emplace(name, 0);
}

void BandTable::add(std::string_view band, std::int32_t milliseconds)
{
    auto found = m_bands.find(band);
    // A band that reset did not list starts at 0 here, so its first time still counts.
    if (found == m_bands.end())
        found = m_bands.emplace(String(band), 0).first;
    found->second += milliseconds;
}

BandTable::Seconds BandTable::getSeconds() const
{
    Seconds seconds;
    for (const auto& [name, milliseconds] : m_bands)
        seconds.emplace(name, static_cast<std::uint32_t>(milliseconds) / 1000u);
    return seconds;
}
}
