#pragma once

#include <DetourTileCache.h>

namespace ZEPH
{
// Gives each polygon of a tile the tile cache builds its flags from its area.
class MeshProcess : public dtTileCacheMeshProcess
{
public:
    void process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};
}
