#pragma once

namespace ZEPH
{
// Farthest a loaded tile's bounds, vertices and off-mesh ends, and a path query's points, lie
// from the origin on any axis: Detour's squared distances between them stay finite in float.
constexpr float kMaxNavigationCoordinate = 1.0e7f;
// Narrowest a loaded tile is on X and on Z. Detour places a point in its tile grid by its offset
// over the tile edge truncated to int: up to the coordinate limit that offset stays in range.
constexpr float kMinNavigationTileEdge = 0.05f;

// Why size bytes are not one Detour navigation tile that Detour can read without going past them
// and query without a null read or an endless loop, or null when they are: the header's magic and
// version, counts whose layout fits the size, finite bounds of a usable size, vertices near the
// bounds, every index inside the array it names, and detail triangles that mark the polygon's
// boundary. Detour trusts all of these.
const char* findNavigationTileFault(const unsigned char* data, int size);

inline bool isSoundNavigationTile(const unsigned char* data, int size)
{
    return findNavigationTileFault(data, size) == nullptr;
}
}
