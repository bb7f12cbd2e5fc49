// A scene's navigation data:
//   int32 little-endian   size of the tile data in bytes (below 1: no mesh is loaded)
//   size bytes            one Detour navigation tile (see NavigationTileCheck.cpp)
#include "engine/navigation/Navigation.h"

#include "engine/log/Log.h"
#include "engine/navigation/NavigationTileCheck.h"
#include "engine/stream/DataStream.h"

#include <DetourAlloc.h>
#include <DetourCrowd.h>

namespace ZEPH
{
// The mesh in use stays untouched until the new data has been read and checked; a failure after
// releaseMesh leaves no mesh.
void Navigation::importData(DataStream& stream)
{
    unsigned char sizeBytes[4] = {};
    if (stream.read(sizeBytes, sizeof(sizeBytes)) != sizeof(sizeBytes))
    {
        ZEPH_LOG_ERROR("Navigation data \"%s\" ends before its size", stream.getName().c_str());
        return;
    }
    // Built byte by byte, so the host's byte order doesn't matter: 00 01 00 00 gives 256. The
    // unsigned casts keep the top byte from being shifted into a sign bit.
    const std::int32_t size = static_cast<std::int32_t>(std::uint32_t(sizeBytes[0]) | std::uint32_t(sizeBytes[1]) << 8 |
                                                        std::uint32_t(sizeBytes[2]) << 16 |
                                                        std::uint32_t(sizeBytes[3]) << 24);
    if (size < 1)
        return;
    const std::uint64_t position = stream.tell();
    // A position beyond the end counts as 0 bytes left, where the plain subtraction would wrap to
    // a huge number.
    const std::uint64_t remaining = stream.size() > position ? stream.size() - position : 0;
    if (size > kMaxTileDataSize || std::uint64_t(size) > remaining)
    {
        ZEPH_LOG_ERROR("Navigation data \"%s\" declares %d bytes, more than the %llu it holds or the limit of %d",
                       stream.getName().c_str(), size, static_cast<unsigned long long>(remaining), kMaxTileDataSize);
        return;
    }
    // Comes from Detour's allocator because the mesh will free it with dtFree.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
    if (data == nullptr)
        return;
    if (stream.read(data, static_cast<std::size_t>(size)) != static_cast<std::size_t>(size))
    {
        ZEPH_LOG_ERROR("Navigation data \"%s\" is cut short", stream.getName().c_str());
        dtFree(data);
        return;
    }
    // Checked before the mesh sees it, as Detour reads the tile's counts and offsets largely on
    // trust.
    if (const char* fault = findNavigationTileFault(data, size))
    {
        ZEPH_LOG_ERROR("Navigation data \"%s\" is not a sound navigation tile: %s", stream.getName().c_str(), fault);
        dtFree(data);
        return;
    }

    releaseMesh();
    m_pNavMesh = dtAllocNavMesh();
    if (m_pNavMesh == nullptr)
    {
        dtFree(data);
        ZEPH_LOG_ERROR("Could not create Detour navmesh");
        return;
    }
    if (dtStatusFailed(m_pNavMesh->init(data, size, DT_TILE_FREE_DATA)))
    {
        // A failed init leaves the data with us; the mesh goes so no query reads it.
        dtFree(data);
        releaseMesh();
        ZEPH_LOG_ERROR("Could not init Detour navmesh");
        return;
    }
    if (dtStatusFailed(m_pQuery->init(m_pNavMesh, kQueryNodes)))
    {
        // The data is not freed here: since init succeeded with DT_TILE_FREE_DATA, the mesh owns
        // it.
        releaseMesh();
        ZEPH_LOG_ERROR("Could not init Detour navmesh query");
        return;
    }
    // Comes last because the crowd is bound to the mesh it is given; it has room for 100 agents.
    m_pCrowd->init(100, m_settings.agentRadius, m_pNavMesh);
}
}
