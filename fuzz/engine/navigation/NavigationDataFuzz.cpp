// A scene's navigation data as it comes with a downloaded map, loaded and then asked for paths
// across the tile it declares and between two of its vertices, so what the load lets through is
// read as a query reads it.
#include "engine/navigation/Navigation.h"
#include "engine/stream/MemoryDataStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::MemoryDataStream stream(const_cast<uint8_t*>(data), size, false, true);
    ZEPH::Navigation navigation;
    navigation.importData(stream);
    const dtNavMesh* mesh = navigation.getNavMesh();
    if (mesh == nullptr || mesh->getMaxTiles() < 1 || mesh->getTile(0)->header == nullptr)
        return 0;
    const dtMeshHeader& header = *mesh->getTile(0)->header;
    const ZEPH::Vector3 low(header.bmin[0], header.bmin[1], header.bmin[2]);
    const ZEPH::Vector3 high(header.bmax[0], header.bmax[1], header.bmax[2]);
    const ZEPH::Vector3* points = nullptr;
    int count = 0;
    navigation.findStraightPath(low, high, points, count);
    navigation.findSmoothPath(high, low, points, count, 0.5f, 0.1f);
    // Between two vertices of the tile: both ends lie on its polygons, so the walk goes inside them.
    const float* verts = mesh->getTile(0)->verts;
    if (header.vertCount > 1)
    {
        const float* last = &verts[(header.vertCount - 1) * 3];
        const ZEPH::Vector3 first(verts[0], verts[1], verts[2]);
        const ZEPH::Vector3 other(last[0], last[1], last[2]);
        navigation.findStraightPath(first, other, points, count);
        navigation.findSmoothPath(other, first, points, count, 0.25f, 0.05f);
    }
    return 0;
}
