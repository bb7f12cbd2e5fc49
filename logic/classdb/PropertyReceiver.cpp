#include "logic/classdb/PropertyReceiver.h"

#include "logic/classdb/ClassDB.h"

namespace QUADRON
{
void PropertyReceiver::ensureValueStorage()
{
    if (!m_modified.empty())
        return;
    const std::size_t count = ClassDB::getPropertyCount(getTypeName().str());
    m_modified.assign(count, true);
    m_stale.assign(count, true);
    m_values.resize(count);
}

bool PropertyReceiver::isModified(std::uint8_t index) const
{
    return index < m_modified.size() && m_modified[index];
}

bool PropertyReceiver::isValueStale(std::uint8_t index) const
{
    return index < m_stale.size() && m_stale[index];
}

ZEPH::String PropertyReceiver::getCachedValue(std::uint8_t index) const
{
    return index < m_values.size() ? m_values[index] : ZEPH::String();
}

void PropertyReceiver::markChanged(std::uint8_t index)
{
    ensureValueStorage();
    if (index >= m_modified.size())
        return;
    m_modified[index] = true;
    m_stale[index] = true;
}

void PropertyReceiver::cacheValue(std::uint8_t index, const ZEPH::String& text)
{
    ensureValueStorage();
    if (index >= m_values.size())
        return;
    m_values[index] = text;
    m_stale[index] = false;
}
}
