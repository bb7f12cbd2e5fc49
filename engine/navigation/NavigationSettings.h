#pragma once

namespace ZEPH
{
// What a navigation mesh build is made with; the values are those of a new navigation object.
struct NavigationSettings
{
    int tileSize = 32;               // tile edge in cells
    float cellSize = 0.3f;           // cell edge on X and Z
    float cellHeight = 0.2f;         // cell height on Y
    float agentHeight = 2.0f;
    float agentRadius = 0.6f;
    float agentMaxClimb = 0.9f;      // highest step an agent climbs
    float agentMaxSlope = 45.0f;     // steepest walkable slope, degrees
    float regionMinSize = 8.0f;      // cells, squared for the area
    float regionMergeSize = 20.0f;   // cells, squared for the area
    float edgeMaxLen = 12.0f;        // world units
    float edgeMaxError = 1.3f;
    float vertsPerPoly = 6.0f;
    float detailSampleDist = 6.0f;   // cells
    float detailSampleMaxError = 1.0f; // cell heights
    int partitionType = 0;           // kept, not used by the build
};
}
