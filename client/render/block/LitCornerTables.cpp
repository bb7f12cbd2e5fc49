#include "client/render/block/LitCornerTables.h"

namespace QUADRON
{
// Out of line: a table restarts rarely, and its face's caller stays small.
void LitCornerTables::Table::restart(Words colour, const SceneLightPass::WriteKey& write)
{
    m_colour = colour;
    m_write = write;
    m_bUsed = true;
    std::memset(m_known, 0, sizeof m_known);
    ++m_nGeneration;
}
}
