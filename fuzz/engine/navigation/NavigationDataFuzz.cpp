// A scene's navigation data as it comes with a downloaded map, loaded and then asked for a path
// across the tile it declares, so what the load lets through is read as a query reads it.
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
    return 0;
}
