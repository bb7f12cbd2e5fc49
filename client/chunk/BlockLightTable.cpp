/*
 * Holds one flat entry of light properties per block id, ignores writes past the table, and resets
 * to default properties with only id 0 configured.
 */
#include "client/chunk/BlockLightTable.h"

namespace QUADRON
{
BlockLightTable::BlockLightTable() { clear(); }

void BlockLightTable::set(std::uint32_t id, const BlockLightProperties& properties)
{
    if (id >= kIds)
        return;
    m_entries[id] = properties;
    m_configured[id] = true;
}

void BlockLightTable::clear()
{
    m_entries.assign(kIds, BlockLightProperties());
    m_configured.assign(kIds, false);
    // Air needs no configuration to be known.
    m_configured[0] = true;
}
}
