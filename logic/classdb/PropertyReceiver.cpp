/*
 * Holds the cached text and the state bits in two parallel vectors that are sized together, so an
 * index within one is within the other. The writers size the store first; the readers only test
 * bounds, so an unsized store answers false or an empty text.
 */
#include "logic/classdb/PropertyReceiver.h"

#include "logic/classdb/ClassDB.h"

namespace QUADRON
{
void PropertyReceiver::ensureValueStorage()
{
    if (!m_flags.empty())
        return;
    const std::size_t count = ClassDB::getPropertyCount(getTypeName().str());
    // Every property starts with both bits, so the first mark of index 3, say, makes the others
    // modified and stale too.
    m_flags.assign(count, Modified | Stale);
    m_values.resize(count);
}

bool PropertyReceiver::isModified(std::uint8_t index) const
{
    return index < m_flags.size() && (m_flags[index] & Modified) != 0;
}

bool PropertyReceiver::isValueStale(std::uint8_t index) const
{
    return index < m_flags.size() && (m_flags[index] & Stale) != 0;
}

ZEPH::String PropertyReceiver::getCachedValue(std::uint8_t index) const
{
    return index < m_values.size() ? m_values[index] : ZEPH::String();
}

void PropertyReceiver::markChangedUnsized(std::uint8_t index)
{
    ensureValueStorage();
    if (index >= m_flags.size())
        return;
    m_flags[index] |= Modified | Stale;
}

void PropertyReceiver::cacheValue(std::uint8_t index, const ZEPH::String& text)
{
    ensureValueStorage();
    if (index >= m_values.size())
        return;
    m_values[index] = text;
    // Clears the stale bit alone: 0x03 becomes 0x01, and the property still counts as modified.
    m_flags[index] &= static_cast<std::uint8_t>(~Stale);
}
}
