/*
 * Maps polygon areas to the flags that query filters test, and leaves the tile without off-mesh
 * connections.
 */
#include "engine/navigation/MeshProcess.h"

#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>

namespace ZEPH
{
void MeshProcess::process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags)
{
    for (int i = 0; i < params->polyCount; ++i)
    {
        // Moved to area 0 to get flag 1; unchanged, it would reach the default and get no flags.
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA)
            polyAreas[i] = 0;
        switch (polyAreas[i])
        {
        case 0:
        case 2:
        case 4:
            polyFlags[i] = 1;
            break;
        case 1:
            polyFlags[i] = 2;
            break;
        case 3:
            polyFlags[i] = 5;
            break;
        default:
            polyFlags[i] = 0;
            break;
        }
    }
    params->offMeshConCount = 0;
}
}
