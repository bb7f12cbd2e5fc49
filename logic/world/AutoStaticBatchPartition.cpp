/*
 * Cuts the shape set into batches and fills them with geometry, for the editor and for a save.
 * partition resets the state of the last run and lets a Partitioner walk the octree from the
 * leaves up: small lists of neighbours merge in their parent octant until the next one would pass
 * the threshold T. Selected shapes and editor parts leave that walk for groups of their own.
 * buildBatches then turns the element lists into StaticBatchData and names, so it must follow a
 * partition of the same octree.
 */
#include "engine/config/WorldConfig.h"
#include "logic/instance/Instance.h"
#include "logic/world/AutoStaticBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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

    void run(const std::vector<AutoStaticBatch::ListedShape>& shapes)
    {
        // The packed array must be filled before the walk, which takes both vertex counts and
        // groups from it.
        readShapes(shapes);
        if (const Octree::Octant* root = m_state.tree.getRoot())
        {
            // What the root passes up has no parent left to join, so it becomes the last batch of
            // the walk; the two groups take their ids after it.
            if (visit(*root) > 0)
                flush(0, m_scratch.size());
        }
        if (m_state.selectedGroup.total > 0)
            m_selectedBatchIds.push_back(flushGroup(m_state.selectedGroup));
        if (m_state.editorPartGroup.total > 0)
            m_editorPartBatchIds.push_back(flushGroup(m_state.editorPartGroup));
    }

private:
    enum class Joins : std::uint8_t
    {
        Nothing,
        Own,
        Selected,
        EditorParts,
    };

    // What the walk needs of a shape, by element id.
    struct PackedShape
    {
        std::int32_t vertices = 0;
        // Nothing is the default, so an id that no listed shape filled in is skipped by the walk.
        Joins joins = Joins::Nothing;
    };

    // The walk visits the shapes in the octree's order, scattered in memory: they are read once
    // here, in the order they were added, and the walk reads only this array.
    void readShapes(const std::vector<AutoStaticBatch::ListedShape>& shapes)
    {
        const bool selectedEmpty = m_selected.empty();
        const bool noEditorParts = !AutoStaticBatch::hasEditorParts();
        std::uint32_t lastId = 0;
        for (const AutoStaticBatch::ListedShape& listed : shapes)
            lastId = std::max(lastId, listed.elementId);
        // Indexed by element id, hence one slot more than the highest id; an empty list still
        // gives one slot.
        m_packed.assign(static_cast<std::size_t>(lastId) + 1, PackedShape());
        for (const auto& [shape, elementId] : shapes)
        {
            PackedShape& packed = m_packed[elementId];
            packed.vertices = m_shapes.vertexCount(*shape);
            // A shape past the index limit stays out, as one without a surface.
            if (packed.vertices > AutoStaticBatch::MaxBatchVertices ||
                (packed.vertices == 0 && !m_shapes.hasSurface(*shape)))
                continue;
            const Instance& instance = m_shapes.asInstance(*shape);
            // Either the instance's own flag or the given set makes a shape selected, and that is
            // tested first: a selected editor part joins the selected group.
            if (instance.getIsSelectInEditor() || (!selectedEmpty && m_selected.count(instance.getInstanceID()) != 0))
                packed.joins = Joins::Selected;
            else if (!noEditorParts && AutoStaticBatch::isEditorPart(instance.getInstanceID()))
                packed.joins = Joins::EditorParts;
            else
                packed.joins = Joins::Own;
        }
    }

    // A list that becomes a batch takes the next id, also when it is empty.
    std::vector<std::uint32_t>& nextBatch() { return m_state.batchLists[m_state.nextBatchId++]; }

    // The scratch ids from first to last become a batch and leave the scratch.
    void flush(std::size_t first, std::size_t last)
    {
        // Ids after last slide down to first when the range is erased, so a caller's index beyond
        // the range is stale afterwards.
        const auto begin = m_scratch.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end = m_scratch.begin() + static_cast<std::ptrdiff_t>(last);
        std::vector<std::uint32_t>& list = nextBatch();
        list.insert(list.end(), begin, end);
        m_scratch.erase(begin, end);
    }

    std::int32_t flushGroup(Group& group)
    {
        // Read before nextBatch, which moves the counter on.
        const std::int32_t id = m_state.nextBatchId;
        std::vector<std::uint32_t>& list = nextBatch();
        list.insert(list.end(), group.ids.begin(), group.ids.end());
        group.ids.clear();
        group.total = 0;
        return id;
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
        // With 60000 vertices gathered, a shape of 10000 would make 70000: the 60000 close as a
        // batch and the shape starts the next one.
        if (vertices + group.total > AutoStaticBatch::MaxBatchVertices)
            batchIds.push_back(flushGroup(group));
        group.ids.push_back(id);
        group.total += vertices;
    }

    // Leaves the octant's result (its own list, then what its accumulator kept) at the end of
    // the scratch and answers its vertex total. The scratch is one stack for the whole walk.
    std::int64_t visit(const Octree::Octant& octant)
    {
        const std::int64_t threshold = m_state.threshold;
        // All this octant adds lies from base upwards; what siblings and ancestors left below it
        // must stay untouched.
        const std::size_t base = m_scratch.size();
        std::int64_t accumulated = 0;
        bool flushed = false;
        // The walk waits on each octant's memory: ask for the children's and their elements' first.
        for (const auto& child : octant.children)
        {
            if (child)
            {
                __builtin_prefetch(child.get());
                __builtin_prefetch(child->children);
            }
        }
        std::uint64_t childrenLeft = octant.childCount;
        for (const auto& child : octant.children)
        {
            // childCount ends the loop once the last child present was visited, without a look at
            // the empty slots after it.
            if (childrenLeft == 0)
                break;
            if (!child)
                continue;
            --childrenLeft;
            const std::size_t childStart = m_scratch.size();
            const std::int64_t total = visit(*child);
            if (total <= 0)
            {
                // A total of 0 may still come with ids of shapes that have a surface but no
                // vertices; they are cut off the scratch here.
                m_scratch.resize(childStart);
                continue;
            }
            // With T = 100 and children of 60, 50 and 30: 60 + 50 is too much, so the 60 become a
            // batch; 50 + 30 = 80 stay.
            if (accumulated + total > threshold)
            {
                // Ends at childStart, so the child just visited is kept; its ids slide down to
                // base and start the new sum.
                flush(base, childStart);
                accumulated = 0;
                flushed = true;
            }
            accumulated += total;
        }
        // From here up the scratch holds the octant's own shapes, and from base to here what the
        // children left.
        std::size_t ownStart = m_scratch.size();
        std::int64_t own = 0;
        for (const Octree::Element* element : octant.elements)
        {
            const std::uint32_t id = element->id;
            // An id already taken in this partition is passed over, so no shape lands in two
            // lists.
            if (id >= m_packed.size() || isAssigned(id))
                continue;
            const PackedShape packed = m_packed[id];
            const std::int64_t vertices = packed.vertices;
            if (packed.joins == Joins::Nothing)
                continue;
            if (packed.joins == Joins::Selected)
                joinGroup(m_state.selectedGroup, m_selectedBatchIds, id, vertices);
            else if (packed.joins == Joins::EditorParts)
                joinGroup(m_state.editorPartGroup, m_editorPartBatchIds, id, vertices);
            else
            {
                m_scratch.push_back(id);
                own += vertices;
            }
            markAssigned(id);
        }
        // Once a batch was closed among the children, their rest is closed too and does not mix
        // with the octant's own shapes: the 80 from the example above become a batch.
        if (accumulated > threshold || (flushed && accumulated > 0))
        {
            flush(base, ownStart);
            ownStart = base;
            accumulated = 0;
        }
        // Own shapes above T close as one batch, and the children's rest below them stays on the
        // scratch for the parent.
        if (own > threshold)
        {
            flush(ownStart, m_scratch.size());
            own = 0;
        }
        // Each part fits but both together do not: with T = 100, children of 60 and own shapes of
        // 50 close the 60 and pass up the 50.
        if (own + accumulated > threshold)
        {
            flush(base, ownStart);
            ownStart = base;
            accumulated = 0;
        }
        const auto begin = m_scratch.begin() + static_cast<std::ptrdiff_t>(base);
        // Swaps the two parts, so the octant's own ids come before those of its children, in the
        // order the batch will list them.
        std::rotate(begin, m_scratch.begin() + static_cast<std::ptrdiff_t>(ownStart), m_scratch.end());
        return own + accumulated;
    }

    std::vector<std::uint32_t> m_scratch;
    std::vector<PackedShape> m_packed;
    AutoStaticBatch::BatchOctree& m_state;
    const std::set<std::int64_t>& m_selected;
    std::vector<std::int32_t>& m_selectedBatchIds;
    std::vector<std::int32_t>& m_editorPartBatchIds;
    const AutoStaticBatchShapes& m_shapes;
};

ZEPH::String batchName(std::int32_t batchId)
{
    // The prefix, a sign, ten digits and the terminator take 23 characters at most. Batch 3 is
    // named 'auto_batch_3'.
    char name[32];
    std::snprintf(name, sizeof(name), "%s%d", AutoStaticBatch::BatchNamePrefix, batchId);
    return ZEPH::String(name);
}
}

void AutoStaticBatch::partition(std::int64_t threshold, const std::set<std::int64_t>& selected)
{
    m_octree.batchLists.clear();
    // Clears the marks but keeps the size, so the next walk need not grow the vector again.
    m_octree.assigned.assign(m_octree.assigned.size(), false);
    m_octree.nextBatchId = 0;
    m_octree.selectedGroup = BatchOctree::Group();
    m_octree.editorPartGroup = BatchOctree::Group();
    m_selectedBatchIds.clear();
    m_editorPartBatchIds.clear();
    m_octree.threshold = threshold;
    // The Partitioner's constructor dereferences shapes(), so the test comes first; without them
    // the partition stays empty.
    if (shapes() != nullptr)
        Partitioner(m_octree, selected, m_selectedBatchIds, m_editorPartBatchIds).run(m_shapeList);
}

// The caller has checked that shapes() is set. Both kinds of build write names and geometry; just
// the editor's also tells the shapes their batch, records which shape is where and marks the
// batches dirty.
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
            // The batch entry is created below this test, so a list without a live element leaves
            // no entry in m_batches; movedBatches therefore looks its ids up.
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
    // With the setting off the old batches stay, and tick still drops the pending rebuild.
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
    // T is the vertex total over the root of twice the shape count: 50 shapes with 40000 vertices
    // give 40000 / 10 = 4000. Without shapes the root is 0, and 1 takes its place as divisor.
    const auto root = static_cast<std::int64_t>(std::sqrt(2.0 * static_cast<double>(m_shapes.size())));
    const std::int64_t threshold = m_nTotalVertices / (root > 0 ? root : 1);
    // Indices are 16 bits: a larger batch would draw wrong triangles.
    partition(std::min<std::int64_t>(threshold, MaxBatchVertices), {});
    buildBatches(false);
}
}
