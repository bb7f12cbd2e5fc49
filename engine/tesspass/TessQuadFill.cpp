/*
 * Refuses quad counts above 4096 with a warning, before setMaxQuads changes the renderable's
 * capacity.
 */
#include "engine/tesspass/TessQuadFill.h"

#include "engine/log/Log.h"

namespace ZEPH::TessQuadFill
{
bool acceptCapacity(std::uint32_t quads)
{
    if (quads <= MaxSharedQuads)
        return true;
    ZEPH_LOG_WARNING("setMaxQuads %u refused: the shared quad indices cover %u quads", quads, MaxSharedQuads);
    return false;
}
}
