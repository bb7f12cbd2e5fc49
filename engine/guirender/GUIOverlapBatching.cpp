#include "engine/guirender/DynamicBoxTree.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/rendercore/Material.h"

#include <algorithm>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr std::size_t kInitialQueryStack = 256;

// Boxes that only touch along an edge or at a corner overlap too.
bool touches(const DynamicBoxTree::Box& a, const DynamicBoxTree::Box& b)
{
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// A task covers its clip; geometry its corners' bounds, cut by a clip that has an area.
DynamicBoxTree::Box areaOf(const GUIRenderManager::DrawInfo& record)
{
    const Rect& clip = record.clipRect;
    const bool clipped = clip.getWidth() != 0.0f && clip.getHeight() != 0.0f;
    Rect area = clip;
    if (!record.isCustomRenderTask)
    {
        const Vector3* c = record.corners;
        const Rect bounds(std::min(c[0].x, c[2].x), std::min(c[0].y, c[3].y), std::max(c[1].x, c[3].x),
                          std::max(c[1].y, c[2].y));
        area = clipped ? Rect::intersect(bounds, clip) : bounds;
    }
    return DynamicBoxTree::Box{area.left, area.top, area.right, area.bottom};
}

bool sameState(const GUIRenderManager::BatchKey& a, const GUIRenderManager::BatchKey& b)
{
    return a.isCustomRenderTask == b.isCustomRenderTask && a.isCustomTriangles == b.isCustomTriangles &&
           a.material.get() == b.material.get() && a.texture0 == b.texture0 && a.texture1 == b.texture1 &&
           a.clipRect == b.clipRect;
}

// The topmost batch under the box, or null when two batches share the top level; the top level
// itself, -1 when nothing lies under the box. A batch is counted once however many of its leaves
// the box meets: its ready flag marks it seen, and is cleared again before returning.
struct Overlap
{
    GUIRenderManager::Batch* best = nullptr;
    std::int32_t level = -1;
};

Overlap findOverlap(const DynamicBoxTree& tree, const DynamicBoxTree::Box& box, std::vector<std::int32_t>& stack,
                    std::vector<GUIRenderManager::Batch*>& seen)
{
    Overlap overlap;
    const DynamicBoxTree::Node* nodes = tree.getNodes();
    stack.clear();
    if (tree.getRoot() != DynamicBoxTree::NullNode)
        stack.push_back(tree.getRoot());
    while (!stack.empty())
    {
        const DynamicBoxTree::Node& node = nodes[stack.back()];
        stack.pop_back();
        if (!touches(node.box, box))
            continue;
        if (!node.isLeaf())
        {
            stack.push_back(node.child1);
            stack.push_back(node.child2);
            continue;
        }
        auto* batch = static_cast<GUIRenderManager::Batch*>(node.userData);
        if (batch->ready)
            continue;
        batch->ready = true;
        seen.push_back(batch);
        const std::int32_t level = batch->key.level;
        if (level > overlap.level)
        {
            overlap.level = level;
            overlap.best = batch;
        }
        else if (level == overlap.level)
        {
            overlap.best = nullptr;
        }
    }
    for (GUIRenderManager::Batch* batch : seen)
        batch->ready = false;
    seen.clear();
    return overlap;
}
}

void GUIRenderManager::GenerateBatchesByOverlap(DrawList& list)
{
    list.batches.clear();
    DynamicBoxTree tree;
    std::vector<std::int32_t> stack;
    stack.reserve(kInitialQueryStack);
    std::vector<Batch*> seen;
    for (const DrawInfo& record : list.records)
    {
        const DynamicBoxTree::Box box = areaOf(record);
        const Overlap overlap = findOverlap(tree, box, stack, seen);
        BatchKey key = keyOf(record, static_cast<std::uint16_t>(overlap.level + 1));
        Batch* batch = overlap.best;
        if (batch == nullptr || !sameState(batch->key, key))
        {
            batch = &list.batches[key];
            const bool empty = key.isCustomRenderTask ? batch->tasks.empty() : batch->vertices.empty();
            if (empty)
            {
                batch->key = std::move(key);
                if (!batch->key.isCustomRenderTask)
                    batch->vertices.reserve(MaxBatchVertices);
            }
        }
        tree.createProxy(box, batch);
        AddQuadToBatch(list, *batch, record);
    }
    for (auto& entry : list.batches)
        entry.second.ready = true;
}
}
