#pragma once

#include "engine/math/Box.h"
#include "engine/memory/AllocatedObject.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
class Terrain;
class TerrainBatch;

// One node of a batch's level-of-detail quadtree. Leaves are 16 cells square and have depth 0;
// a node at depth d covers 16 x 2^d cells and can be drawn at any level L >= d as one patch of
// 16 >> (L - d) cells a side. Level NoLevel means not drawn, or, as a neighbour level, none.
class TerrainBatchNode : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr std::int16_t LevelCount = 5;
    static constexpr std::int16_t NoLevel = LevelCount;
    static constexpr std::int16_t LeafSize = 16;
    enum Side : std::uint8_t
    {
        PlusZ = 0,
        MinusZ = 1,
        MinusX = 2,
        PlusX = 3
    };

    TerrainBatchNode(TerrainBatch* batch, Terrain* terrain, TerrainBatchNode* parent, std::int16_t x, std::int16_t z,
                     std::int16_t size);
    virtual ~TerrainBatchNode();
    TerrainBatchNode(const TerrainBatchNode&) = delete;
    TerrainBatchNode& operator=(const TerrainBatchNode&) = delete;

    // The box over the samples and, for a leaf, the roughness per level; children first.
    void computeBounds();
    // Each present leaf below takes the level its roughness alone asks for.
    void setFirstLevels();
    // Each present leaf below takes its level for a view at this position; holes keep theirs.
    void selectLevels(const Vector3& view);
    // Children before parents: four equal children give their level, else the children draw.
    void merge();
    // From the root down: a patch beside a neighbour drawn through finer nodes draws its
    // children instead, so that no coarser patch meets a finer one it cannot see.
    void fixLevels();
    // The level the neighbour on one side is drawn at, NoLevel when it has none.
    std::int16_t neighbourLevel(Side side) const;
    // The level as drawing sees it: 0 for every node while the terrain's level of detail is off.
    std::int16_t drawnLevel() const;
    // Gives each child its same-depth neighbours from this node's, then their children.
    void linkChildren();
    // The leaf of 16 cells starting at (x, z), or null.
    TerrainBatchNode* findLeaf(std::int32_t x, std::int32_t z);
    bool isLeaf() const { return children[0] == nullptr; }

    // Squared distance from the point to the box; 0 inside.
    float squaredDistanceTo(const Vector3& point) const;
    // The level a leaf takes at squared distance d2 from the view, by distance then roughness.
    static std::int16_t levelFor(float d2, const float roughness[LevelCount], float threshold,
                                 const float distancesSquared[3]);
    // The level roughness alone gives: 2, 3 or 4.
    static std::int16_t roughLevel(float roughness, float threshold);

    std::int16_t x;
    std::int16_t z;
    std::int16_t size;
    std::int16_t depth = 0;
    Box box;
    float centre[3] = {0.0f, 0.0f, 0.0f};
    std::int16_t level = NoLevel;
    float roughness[LevelCount] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    TerrainBatchNode* parent;
    std::array<TerrainBatchNode*, 4> children{};
    std::array<TerrainBatchNode*, 4> neighbours{};
    TerrainBatch* batch;
    Terrain* terrain;
    bool present = true;

private:
    void computeLeafBounds();
    void takeChildBounds();
    void setBox(float minimum, float maximum);
};
}
