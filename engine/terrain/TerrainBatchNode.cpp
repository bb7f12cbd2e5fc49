/*
 * Keeps the quadtree that decides how coarsely each part of a batch is drawn. Boxes and leaf
 * roughness are filled from the bottom up. Leaves get a level from roughness alone or from the
 * view distance too; merge then carries equal levels up to the parents, and fixLevels splits nodes
 * beside split neighbours, so these steps run in that order. A node is drawn whole when its drawn
 * level reaches its depth; otherwise its children are asked. The neighbour links must be in place
 * before fixLevels and neighbourLevel.
 */
#include "engine/terrain/TerrainBatchNode.h"

#include "engine/terrain/Terrain.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// The clamps the height range of every node gets.
constexpr float kLowestMaximum = 0.0f;
constexpr float kHighestMinimum = 512000.0f;
// A level steps down while its roughness over the squared distance is at least this.
constexpr float kRoughnessPerDistance = 6.25e-4f;

// Running maximum of the variances of runs of 2^i slopes, i = 1..4, along rows (step along x)
// or columns: slopes h(c, r) - h(c + 1, r) of every line, cut into runs from its first slope.
void runVariances(const float* heights, std::int32_t n, bool alongColumns, float out[TerrainBatchNode::LevelCount])
{
    const std::int32_t side = n + 1;
    // Not reset between run lengths, so out never falls as i grows. Starting at zero also hides a
    // variance that rounding makes slightly negative.
    float running = 0.0f;
    for (std::int32_t i = 1; i < TerrainBatchNode::LevelCount; ++i)
    {
        const std::int32_t run = 1 << i;
        for (std::int32_t line = 0; line <= n; ++line)
            for (std::int32_t start = 0; start < n; start += run)
            {
                const std::int32_t end = std::min(start + run, n);
                float sum = 0.0f;
                float squares = 0.0f;
                for (std::int32_t k = start; k < end; ++k)
                {
                    const float a = alongColumns ? heights[k * side + line] : heights[line * side + k];
                    const float b = alongColumns ? heights[(k + 1) * side + line] : heights[line * side + k + 1];
                    const float slope = a - b;
                    sum += slope;
                    squares += slope * slope;
                }
                const float count = float(end - start);
                const float mean = sum / count;
                // Mean of the squares less the square of the mean: heights 0, 1, 0 give slopes -1
                // and 1 and a variance of 1, while an even ramp, however steep, gives 0.
                running = std::max(running, squares / count - mean * mean);
            }
        out[i] = running;
    }
}
}

// Builds the whole subtree, children first, since depth and box come from them. The size has to be
// LeafSize times a power of two, or halving drops cells: 25 would become two halves of 12. Child
// index bit 0 means the upper x half and bit 1 the upper z half, which linkChildren relies on.
TerrainBatchNode::TerrainBatchNode(TerrainBatch* owner, Terrain* terrainOwner, TerrainBatchNode* parentNode,
                                   std::int16_t startX, std::int16_t startZ, std::int16_t sizeCells)
    : x(startX), z(startZ), size(sizeCells), parent(parentNode), batch(owner), terrain(terrainOwner)
{
    if (size > LeafSize)
    {
        const std::int16_t s = std::int16_t(size / 2);
        children[0] = new TerrainBatchNode(batch, terrain, this, x, z, s);
        children[1] = new TerrainBatchNode(batch, terrain, this, std::int16_t(x + s), z, s);
        children[2] = new TerrainBatchNode(batch, terrain, this, x, std::int16_t(z + s), s);
        children[3] = new TerrainBatchNode(batch, terrain, this, std::int16_t(x + s), std::int16_t(z + s), s);
        depth = std::int16_t(children[0]->depth + 1);
        takeChildBounds();
    }
    else
        computeLeafBounds();
}

TerrainBatchNode::~TerrainBatchNode()
{
    for (TerrainBatchNode* child : children)
        delete child;
}

void TerrainBatchNode::setBox(float minimum, float maximum)
{
    // A range wholly below zero is stretched up to it: heights from -30 to -5 give a box from -30
    // to 0, and the centre and the view distance follow that box.
    maximum = std::max(maximum, kLowestMaximum);
    minimum = std::min(minimum, kHighestMinimum);
    const float g = terrain->getGridSize();
    box.setExtents(Vector3(float(x) * g, minimum, float(z) * g),
                   Vector3(float(x + size) * g, maximum, float(z + size) * g));
    const Vector3 middle = box.getCenter();
    centre[0] = middle.x;
    centre[1] = middle.y;
    centre[2] = middle.z;
}

void TerrainBatchNode::computeLeafBounds()
{
    // One more sample than cells, so adjoining leaves both cover their shared edge. The array
    // below only has room while size is at most LeafSize.
    const std::int32_t side = size + 1;
    float heights[(LeafSize + 1) * (LeafSize + 1)];
    float minimum = 0.0f;
    float maximum = 0.0f;
    for (std::int32_t r = 0; r < side; ++r)
        for (std::int32_t c = 0; c < side; ++c)
        {
            const float h = terrain->getDecodedHeight(x + c, z + r);
            heights[r * side + c] = h;
            minimum = (r | c) == 0 ? h : std::min(minimum, h);
            maximum = (r | c) == 0 ? h : std::max(maximum, h);
        }
    float rows[LevelCount] = {};
    float columns[LevelCount] = {};
    runVariances(heights, size, false, rows);
    runVariances(heights, size, true, columns);
    roughness[0] = 0.0f;
    for (std::int32_t i = 1; i < LevelCount; ++i)
        roughness[i] = std::max(rows[i], columns[i]);
    setBox(minimum, maximum);
}

void TerrainBatchNode::computeBounds()
{
    if (isLeaf())
    {
        computeLeafBounds();
        return;
    }
    for (TerrainBatchNode* child : children)
        child->computeBounds();
    takeChildBounds();
}

void TerrainBatchNode::takeChildBounds()
{
    float minimum = 0.0f;
    float maximum = 0.0f;
    for (std::size_t i = 0; i < 4; ++i)
    {
        const Box& childBox = children[i]->box;
        minimum = i == 0 ? childBox.vMin.y : std::min(minimum, childBox.vMin.y);
        maximum = i == 0 ? childBox.vMax.y : std::max(maximum, childBox.vMax.y);
    }
    setBox(minimum, maximum);
}

// Rougher ground gets a finer level: with a threshold of 0.1, a value of 0.03 gives 2, 0.01 gives
// 3 and 0.001 gives 4.
std::int16_t TerrainBatchNode::roughLevel(float value, float threshold)
{
    if (value > 0.25f * threshold)
        return 2;
    if (value > 0.04f * threshold)
        return 3;
    return 4;
}

void TerrainBatchNode::setFirstLevels()
{
    if (!isLeaf())
    {
        for (TerrainBatchNode* child : children)
            child->setFirstLevels();
        return;
    }
    if (present)
        level = roughLevel(roughness[LevelCount - 1], terrain->getRoughnessThreshold());
}

float TerrainBatchNode::squaredDistanceTo(const Vector3& point) const
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float p = point[axis];
        // Zero on an axis where the point lies within the box, so a view inside the box is at
        // distance 0. From x = 20 to a box ending at 16, this axis adds 16.
        const float d = p < box.vMin[axis] ? box.vMin[axis] - p : (p > box.vMax[axis] ? p - box.vMax[axis] : 0.0f);
        sum += d * d;
    }
    return sum;
}

std::int16_t TerrainBatchNode::levelFor(float d2, const float rough[LevelCount], float threshold,
                                        const float distancesSquared[3])
{
    if (d2 <= distancesSquared[0])
        return 0;
    if (d2 < distancesSquared[1])
        return 1;
    if (d2 > distancesSquared[2])
        return 4;
    // Between the second and third distances roughness decides; ground above the threshold goes
    // straight to level 1.
    if (threshold < rough[LevelCount - 1])
        return 1;
    std::int16_t result = roughLevel(rough[LevelCount - 1], threshold);
    // Stops at 1, as level 0 is kept for the nearest distance. At a squared distance of 4000 a
    // roughness of 4 gives 0.001 and steps down; at 10000 it gives 0.0004 and does not.
    while (result > 1 && rough[result] / d2 >= kRoughnessPerDistance)
        --result;
    return result;
}

// Touches leaves only; the levels of inner nodes are stale until merge runs.
void TerrainBatchNode::selectLevels(const Vector3& view)
{
    if (!isLeaf())
    {
        for (TerrainBatchNode* child : children)
            child->selectLevels(view);
        return;
    }
    if (present)
        level = levelFor(squaredDistanceTo(view), roughness, terrain->getRoughnessThreshold(),
                         terrain->getLodDistancesSquared());
}

void TerrainBatchNode::merge()
{
    if (isLeaf())
        return;
    for (TerrainBatchNode* child : children)
        child->merge();
    const std::int16_t first = children[0]->level;
    const bool same = children[1]->level == first && children[2]->level == first && children[3]->level == first;
    // Four leaves at level 2 under a parent of depth 1 let the parent take 2 and be drawn as one
    // patch. Unequal children give depth - 1, which marks the node as split.
    level = same ? first : std::int16_t(depth - 1);
}

std::int16_t TerrainBatchNode::drawnLevel() const { return terrain->isLodEnabled() ? level : 0; }

void TerrainBatchNode::fixLevels()
{
    // Neighbours are nodes of the same size, perhaps in another batch, whose levels must already
    // be merged. One split neighbour is enough to split this node.
    if (drawnLevel() >= depth)
        for (const TerrainBatchNode* neighbour : neighbours)
            if (neighbour != nullptr && neighbour->drawnLevel() < depth)
            {
                level = std::int16_t(depth - 1);
                break;
            }
    // The children are used unchecked, so a leaf's level must never be below its depth.
    if (drawnLevel() < depth)
        for (TerrainBatchNode* child : children)
            child->fixLevels();
}

std::int16_t TerrainBatchNode::neighbourLevel(Side side) const
{
    std::int16_t result = NoLevel;
    // Climbs to the root without stopping early: the topmost node drawn whole is the one the build
    // stops at, so the last match wins. NoLevel remains when there is no neighbour or it is split
    // finer than this node.
    for (const TerrainBatchNode* node = neighbours[side]; node != nullptr; node = node->parent)
        if (node->drawnLevel() >= node->depth)
            result = node->drawnLevel();
    return result;
}

// Passes links down from the parent, so the root's neighbours must be set first. They are plain
// pointers into other batches' trees: a tree built anew has to be linked again, from its
// neighbours' side too.
void TerrainBatchNode::linkChildren()
{
    if (isLeaf())
        return;
    auto childOf = [](const TerrainBatchNode* node, std::size_t index) -> TerrainBatchNode*
    { return node != nullptr ? node->children[index] : nullptr; };
    TerrainBatchNode* const* n = neighbours.data();
    TerrainBatchNode* a = children[0];
    TerrainBatchNode* b = children[1];
    TerrainBatchNode* c = children[2];
    TerrainBatchNode* d = children[3];
    // In the order +z, -z, -x, +x. Two links stay among the siblings; the others reach the facing
    // child of the parent's neighbour, or null at the terrain's edge.
    a->neighbours = {c, childOf(n[MinusZ], 2), childOf(n[MinusX], 1), b};
    b->neighbours = {d, childOf(n[MinusZ], 3), a, childOf(n[PlusX], 0)};
    c->neighbours = {childOf(n[PlusZ], 0), a, childOf(n[MinusX], 3), d};
    d->neighbours = {childOf(n[PlusZ], 1), b, c, childOf(n[PlusX], 2)};
    for (TerrainBatchNode* child : children)
        child->linkChildren();
}

TerrainBatchNode* TerrainBatchNode::findLeaf(std::int32_t cellX, std::int32_t cellZ)
{
    if (cellX < x || cellZ < z || cellX >= x + size || cellZ >= z + size)
        return nullptr;
    // Only a leaf's first cell finds it: for a leaf starting at (16, 32), the cell (17, 32)
    // answers null.
    if (isLeaf())
        return cellX == x && cellZ == z ? this : nullptr;
    for (TerrainBatchNode* child : children)
        if (TerrainBatchNode* found = child->findLeaf(cellX, cellZ))
            return found;
    return nullptr;
}
}
