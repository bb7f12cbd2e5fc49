#include "engine/config/WorldConfig.h"
#include "logic/instance/Instance.h"
#include "logic/world/AutoStaticBatch.h"

#include <cmath>
#include <cstdio>

namespace QUADRON
{
namespace
{
using Octree = ZEPH::Octree<CSGShape>;
using Group = AutoStaticBatch::BatchOctree::Group;

// One pass over the octree, bottom up: each octant passes on what stays under the threshold.
class Partitioner
{
public:
    Partitioner(AutoStaticBatch::BatchOctree& state, const std::set<std::int64_t>& selected,
                std::vector<std::int32_t>& selectedBatchIds, std::vector<std::int32_t>& editorPartBatchIds)
        : m_state(state)
        , m_selected(selected)
        , m_selectedBatchIds(selectedBatchIds)
        , m_editorPartBatchIds(editorPartBatchIds)
        , m_shapes(*AutoStaticBatch::shapes())
    {
    }

    void run()
    {
        Group rest;
        if (const Octree::Octant* root = m_state.tree.getRoot())
            rest = visit(*root);
        if (rest.total > 0)
            flush(rest);
        if (m_state.selectedGroup.total > 0)
            m_selectedBatchIds.push_back(flush(m_state.selectedGroup));
        if (m_state.editorPartGroup.total > 0)
            m_editorPartBatchIds.push_back(flush(m_state.editorPartGroup));
    }

private:
    // The list becomes the next batch, also when it is empty, and is emptied.
    std::int32_t flush(Group& group)
    {
        const std::int32_t id = m_state.nextBatchId++;
        std::vector<std::uint32_t>& list = m_state.batchLists[id];
        list.insert(list.end(), group.ids.begin(), group.ids.end());
        group.ids.clear();
        group.total = 0;
        return id;
    }

    static void append(Group& to, const Group& from)
    {
        to.ids.insert(to.ids.end(), from.ids.begin(), from.ids.end());
        to.total += from.total;
    }

    bool isAssigned(std::uint32_t id) const { return id < m_state.assigned.size() && m_state.assigned[id]; }

    void markAssigned(std::uint32_t id)
    {
        if (id >= m_state.assigned.size())
            m_state.assigned.resize(static_cast<std::size_t>(id) + 1, false);
        m_state.assigned[id] = true;
    }

    // A group of its own (selected shapes, editor parts) closes at the index limit, not at T.
    void joinGroup(Group& group, std::vector<std::int32_t>& batchIds, std::uint32_t id, std::int64_t vertices)
    {
        if (vertices + group.total > AutoStaticBatch::MaxBatchVertices)
            batchIds.push_back(flush(group));
        group.ids.push_back(id);
        group.total += vertices;
    }

    Group visit(const Octree::Octant& octant)
    {
        const std::int64_t threshold = m_state.threshold;
        Group accumulator;
        bool flushed = false;
        for (const auto& child : octant.children)
        {
            if (!child)
                continue;
            const Group result = visit(*child);
            if (result.total <= 0)
                continue;
            if (accumulator.total + result.total > threshold)
            {
                flush(accumulator);
                flushed = true;
            }
            append(accumulator, result);
        }
        Group own;
        for (const Octree::Element* element : octant.elements)
        {
            if (isAssigned(element->id))
                continue;
            CSGShape& shape = *element->data;
            const std::int64_t vertices = m_shapes.vertexCount(shape);
            // A shape past the index limit stays out, as one without a surface.
            if (!m_shapes.hasSurface(shape) || vertices > AutoStaticBatch::MaxBatchVertices)
                continue;
            const Instance& instance = m_shapes.asInstance(shape);
            if (instance.getIsSelectInEditor() || m_selected.count(instance.getInstanceID()) != 0)
                joinGroup(m_state.selectedGroup, m_selectedBatchIds, element->id, vertices);
            else if (AutoStaticBatch::isEditorPart(instance.getInstanceID()))
                joinGroup(m_state.editorPartGroup, m_editorPartBatchIds, element->id, vertices);
            else
            {
                own.ids.push_back(element->id);
                own.total += vertices;
            }
            markAssigned(element->id);
        }
        if (accumulator.total > threshold || (flushed && accumulator.total > 0))
            flush(accumulator);
        if (own.total > threshold)
            flush(own);
        if (own.total + accumulator.total > threshold)
            flush(accumulator);
        append(own, accumulator);
        return own;
    }

    AutoStaticBatch::BatchOctree& m_state;
    const std::set<std::int64_t>& m_selected;
    std::vector<std::int32_t>& m_selectedBatchIds;
    std::vector<std::int32_t>& m_editorPartBatchIds;
    const AutoStaticBatchShapes& m_shapes;
};

ZEPH::String batchName(std::int32_t batchId)
{
    char name[32];
    std::snprintf(name, sizeof(name), "%s%d", AutoStaticBatch::BatchNamePrefix, batchId);
    return ZEPH::String(name);
}
}

void AutoStaticBatch::partition(std::int64_t threshold, const std::set<std::int64_t>& selected)
{
    m_octree.batchLists.clear();
    m_octree.assigned.assign(m_octree.assigned.size(), false);
    m_octree.nextBatchId = 0;
    m_octree.selectedGroup = BatchOctree::Group();
    m_octree.editorPartGroup = BatchOctree::Group();
    m_selectedBatchIds.clear();
    m_editorPartBatchIds.clear();
    m_octree.threshold = threshold;
    if (shapes() != nullptr)
        Partitioner(m_octree, selected, m_selectedBatchIds, m_editorPartBatchIds).run();
}

void AutoStaticBatch::buildBatches(bool editor)
{
    m_batches.clear();
    m_elementsOfBatch.clear();
    const AutoStaticBatchShapes& access = *shapes();
    for (const auto& [batchId, elementIds] : m_octree.batchLists)
    {
        const ZEPH::String name = batchName(batchId);
        for (const std::uint32_t elementId : elementIds)
        {
            const ZEPH::Octree<CSGShape>::Element* element = m_octree.tree.getElement(elementId);
            if (element == nullptr)
                continue;
            CSGShape& shape = *element->data;
            const std::int64_t id = access.asInstance(shape).getInstanceID();
            m_batchNames[shapeKey(id)] = name;
            m_elementsOfBatch[batchId].insert(elementId);
            StaticBatchData& batch = m_batches[batchId];
            access.appendTo(batch, shape);
            if (!editor)
                continue;
            access.setStaticBatchNo(shape, name);
            m_batchOfShape[id] = batchId;
            m_shapesOfBatch[batchId].insert(id);
            batch.dirty = true;
        }
    }
    ++m_nBuildCount;
}

void AutoStaticBatch::rebuild()
{
    if (!ZEPH::WorldConfig::get().partEditorStaticBatch || shapes() == nullptr)
        return;
    partition(MaxBatchVertices, m_selected);
    buildBatches(true);
    m_bBatchesChanged = true;
}

void AutoStaticBatch::rebuildForSave()
{
    if (!ZEPH::WorldConfig::get().partGameStaticBatch || shapes() == nullptr)
        return;
    const auto root = static_cast<std::int64_t>(std::sqrt(2.0 * static_cast<double>(m_shapes.size())));
    const std::int64_t threshold = m_nTotalVertices / (root > 0 ? root : 1);
    // Indices are 16 bits: a larger batch would draw wrong triangles.
    partition(std::min<std::int64_t>(threshold, MaxBatchVertices), {});
    buildBatches(false);
}
}
