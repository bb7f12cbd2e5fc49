/*
 * Keeps the set of shapes that may be batched and decides when the batches are built again. A
 * change to the scene, the selection or the editor parts is recorded here and sets a countdown;
 * tick counts it down and calls rebuild, which partitions the octree and refills the batches. A
 * shape in the set stands in the octree, in m_shapes and in m_shapeList at once, and addShape,
 * removeRenderable and clear change the three together. The scene is read through the installed
 * AutoStaticBatchShapes; while that is null, the calls that add or remove instances return at
 * once.
 */
#include "logic/world/AutoStaticBatch.h"

#include "logic/instance/Instance.h"
#include "logic/version/EngineVersionSetting.h"

#include <cstdio>
#include <vector>

namespace QUADRON
{
namespace
{
// Not owned: just the pointer is kept, so the installed object must outlive its use here.
const AutoStaticBatchShapes* g_pShapes = nullptr;
std::set<std::int64_t> g_editorParts;
// One flag for all batchers: the first tick that sees it set clears it and takes the rebuild.
bool g_bEditorPartsChanged = false;

bool inRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

// The batch type of a shape batched statically.
constexpr std::int32_t StaticBatchType = 9;

bool boxIsFlat(const ZEPH::Box& box)
{
    const ZEPH::Vector3 extent = box.getSize();
    return extent.x < 1e-8f || extent.y < 1e-8f || extent.z < 1e-8f;
}

// The children as they are now: a call below may change the list.
std::vector<Instance*> childrenOf(Instance& instance)
{
    return std::vector<Instance*>(instance.getAllChild().begin(), instance.getAllChild().end());
}
}

void AutoStaticBatch::installShapes(const AutoStaticBatchShapes* shapes) { g_pShapes = shapes; }

const AutoStaticBatchShapes* AutoStaticBatch::shapes() { return g_pShapes; }

ZEPH::String AutoStaticBatch::shapeKey(std::int64_t instanceId)
{
    // The longest value, -9223372036854775808, takes 20 characters and a terminator, so 24 hold
    // any id.
    char key[24];
    std::snprintf(key, sizeof(key), "%lld", static_cast<long long>(instanceId));
    return ZEPH::String(key);
}

// The last call wins: a scene change with 3 ticks left puts the count back to 10, so a run of
// changes ends in one rebuild once it goes quiet.
void AutoStaticBatch::scheduleRebuild(std::int32_t countdown)
{
    m_bRebuildPending = true;
    m_nRebuildCountdown = countdown;
}

void AutoStaticBatch::addInstance(Instance* instance)
{
    if (instance == nullptr || g_pShapes == nullptr)
        return;
    CSGShape* shape = g_pShapes->asShape(*instance);
    if (shape != nullptr && !g_pShapes->isReadyForAutoBatch(*shape))
        return;
    addTree(instance, false);
    scheduleRebuild(ChangeCountdown);
}

// The caller has checked g_pShapes. The empty name and the -1 are stored, so they also replace
// what an earlier partition wrote for this shape.
void AutoStaticBatch::exclude(CSGShape& shape)
{
    const std::int64_t id = g_pShapes->asInstance(shape).getInstanceID();
    m_batchNames[shapeKey(id)] = ZEPH::String();
    m_batchOfShape[id] = -1;
}

void AutoStaticBatch::addTree(Instance* instance, bool strict)
{
    if (instance == nullptr || g_pShapes == nullptr)
        return;
    CSGShape* shape = g_pShapes->asShape(*instance);
    // A plain instance or a mesh part is not batched itself and the walk goes on to its children;
    // any other CSG shape ends the walk.
    if (shape == nullptr || g_pShapes->isMeshPart(*shape))
    {
        for (Instance* child : childrenOf(*instance))
            addTree(child, strict);
        return;
    }
    const std::int32_t version = EngineVersionSetting::getEngineVersion();
    bool admitted = false;
    // Under strict the version picks the test: at 35000 the shape must use its anchor, at 25000
    // its batch type must be 9. At 45000 the shape is left alone, neither added nor excluded.
    if (inRange(version, 30000, 39999) || inRange(version, 70000, 79999))
        admitted = !strict || g_pShapes->useAnchor(*shape);
    else if (inRange(version, 20000, 29999) || inRange(version, 80000, 89999))
        admitted = !strict || g_pShapes->batchType(*shape) == StaticBatchType;
    else
        return;
    // The float alpha widened: 0.95f lies just below 0.95.
    admitted = admitted && static_cast<double>(g_pShapes->materialAlpha(*shape)) > MinBatchedAlpha &&
               g_pShapes->hasSurface(*shape);
    // A batch draws with 16-bit indices: a larger shape draws on its own.
    admitted = admitted && g_pShapes->vertexCount(*shape) <= MaxBatchVertices;
    if (admitted)
        addShape(shape, g_pShapes->worldBox(*shape));
    else
        exclude(*shape);
}

void AutoStaticBatch::addShape(CSGShape* shape, const ZEPH::Box& worldBox)
{
    if (shape == nullptr || g_pShapes == nullptr)
        return;
    ZEPH::Box box = worldBox;
    // One flat axis is enough to widen the box by 0.1 on all sides: 4 x 0 x 4 becomes 4.2 x 0.2 x
    // 4.2.
    if (box.isValid && boxIsFlat(box))
    {
        box.vMin -= ZEPH::Vector3(0.1f, 0.1f, 0.1f);
        box.vMax += ZEPH::Vector3(0.1f, 0.1f, 0.1f);
    }
    if (m_shapes.count(shape) != 0)
        return;
    // A refused box gives element 0: the shape is counted but never batched.
    const std::uint32_t elementId = m_octree.tree.Create(shape, box);
    // The size is read before the push below, so it is the index the shape is about to get.
    m_shapes[shape] = ShapeEntry{elementId, box, m_shapeList.size()};
    m_shapeList.push_back(ListedShape{shape, elementId});
    m_nTotalVertices += g_pShapes->vertexCount(*shape);
}

void AutoStaticBatch::removeInstance(Instance* instance)
{
    if (instance == nullptr || g_pShapes == nullptr)
        return;
    CSGShape* shape = g_pShapes->asShape(*instance);
    if (shape != nullptr && g_pShapes->isMeshPart(*shape))
        return;
    if (g_editorParts.erase(instance->getInstanceID()) != 0)
        g_bEditorPartsChanged = true;
    removeTree(instance);
    scheduleRebuild(ChangeCountdown);
}

void AutoStaticBatch::removeTree(Instance* instance)
{
    if (instance == nullptr || g_pShapes == nullptr)
        return;
    if (CSGShape* shape = g_pShapes->asShape(*instance))
    {
        removeRenderable(shape);
        g_pShapes->setStaticBatchNo(*shape, ZEPH::String());
        return;
    }
    for (Instance* child : childrenOf(*instance))
        removeTree(child);
}

void AutoStaticBatch::removeRenderable(CSGShape* shape)
{
    const auto found = m_shapes.find(shape);
    if (found == m_shapes.end())
        return;
    m_octree.tree.Remove(found->second.elementId);
    // The last listed shape takes the removed one's place.
    const std::size_t index = found->second.listIndex;
    // From A, B, C, removing A leaves C, B, and C's entry must then say 0. Nothing shifts, but the
    // order changes.
    m_shapeList[index] = m_shapeList.back();
    m_shapes[m_shapeList[index].shape].listIndex = index;
    m_shapeList.pop_back();
    // The entry goes last: when the removed shape is itself the last listed, the index write above
    // lands in this entry, and operator[] would create it again if it were already gone.
    m_shapes.erase(found);
    m_nTotalVertices -= g_pShapes->vertexCount(*shape);
}

// Empties the shape set alone; built batches, names, the selection and a pending rebuild stay as
// they are.
void AutoStaticBatch::clear()
{
    for (const auto& [shape, entry] : m_shapes)
        m_octree.tree.Remove(entry.elementId);
    m_shapes.clear();
    m_shapeList.clear();
    m_nTotalVertices = 0;
}

void AutoStaticBatch::setSelected(Instance* instance, bool selected)
{
    if (instance == nullptr || g_pShapes == nullptr)
        return;
    if (CSGShape* shape = g_pShapes->asShape(*instance))
    {
        if (g_pShapes->isMeshPart(*shape))
            return;
        if (selected)
            m_selected.insert(instance->getInstanceID());
        else
            m_selected.erase(instance->getInstanceID());
    }
    else
    {
        for (Instance* child : childrenOf(*instance))
            setSelected(child, selected);
    }
    scheduleRebuild(1);
}

ZEPH::String AutoStaticBatch::getBatchName(std::int64_t instanceId) const
{
    const auto found = m_batchNames.find(shapeKey(instanceId));
    return found != m_batchNames.end() ? found->second : ZEPH::String();
}

void AutoStaticBatch::setBatchName(std::int64_t instanceId, const ZEPH::String& name)
{
    m_batchNames[shapeKey(instanceId)] = name;
}

// The pointer leads into a map node, so it holds while other shapes come and go, until this one is
// removed.
const AutoStaticBatch::ShapeEntry* AutoStaticBatch::findShape(CSGShape* shape) const
{
    const auto found = m_shapes.find(shape);
    return found != m_shapes.end() ? &found->second : nullptr;
}

std::int32_t AutoStaticBatch::getBatchOfShape(std::int64_t instanceId) const
{
    const auto found = m_batchOfShape.find(instanceId);
    return found != m_batchOfShape.end() ? found->second : -1;
}

const std::set<std::int64_t>* AutoStaticBatch::getShapesOfBatch(std::int32_t batchId) const
{
    const auto found = m_shapesOfBatch.find(batchId);
    return found != m_shapesOfBatch.end() ? &found->second : nullptr;
}

void AutoStaticBatch::tick()
{
    ++m_nTick;
    if (g_bEditorPartsChanged)
    {
        g_bEditorPartsChanged = false;
        // The count of 1 is used up further down in this same call, so the rebuild comes in this
        // tick.
        scheduleRebuild(1);
    }
    if (!m_bRebuildPending)
        return;
    // Counts first, then tests: a countdown of 10 rebuilds in the tenth tick from now, a countdown
    // of 1 in the next.
    if (--m_nRebuildCountdown <= 0)
    {
        rebuild();
        m_bRebuildPending = false;
    }
}

void AutoStaticBatch::onShapeMoved()
{
    // A group move stamps its tick, which mutes the reports that follow it: after one at tick 100,
    // a moved shape schedules nothing before tick 110. The unsigned difference stays right when
    // the tick counter wraps.
    if (!hasEditorParts() && m_nTick - m_nLastMoveTick >= MoveQuietTicks)
        scheduleRebuild(1);
}

void AutoStaticBatch::onShapeChanged(CSGShape* shape)
{
    if (shape == nullptr || g_pShapes == nullptr || g_pShapes->isMeshPart(*shape))
        return;
    Instance& instance = g_pShapes->asInstance(*shape);
    if (static_cast<double>(g_pShapes->materialAlpha(*shape)) < MinBatchedAlpha)
    {
        removeInstance(&instance);
        return;
    }
    const std::int64_t id = instance.getInstanceID();
    // The short way below is for a single selected shape with no editor part batches; otherwise
    // the batches stay as they are until a rebuild.
    if (!m_editorPartBatchIds.empty() || m_selected.size() != 1 || *m_selected.begin() != id)
        return;
    const auto batchId = m_batchOfShape.find(id);
    if (batchId == m_batchOfShape.end() || !g_pShapes->hasSurface(*shape))
        return;
    const auto batch = m_batches.find(batchId->second);
    if (batch == m_batches.end())
        return;
    // A fresh value drops the old geometry and whatever transform the group moves wrote, and
    // appendTo then reads the shape's present surface.
    batch->second = StaticBatchData();
    g_pShapes->appendTo(batch->second, *shape);
    batch->second.dirty = true;
}

void AutoStaticBatch::addEditorPart(std::int64_t instanceId)
{
    // Every add has the batches rebuilt, a part added before included; a remove only when it was one.
    g_editorParts.insert(instanceId);
    g_bEditorPartsChanged = true;
}

void AutoStaticBatch::removeEditorPart(std::int64_t instanceId)
{
    if (g_editorParts.erase(instanceId) != 0)
        g_bEditorPartsChanged = true;
}

bool AutoStaticBatch::isEditorPart(std::int64_t instanceId) { return g_editorParts.count(instanceId) != 0; }

bool AutoStaticBatch::hasEditorParts() { return !g_editorParts.empty(); }

bool AutoStaticBatch::getEditorPartsChanged() { return g_bEditorPartsChanged; }

void AutoStaticBatch::resetEditorParts()
{
    g_editorParts.clear();
    g_bEditorPartsChanged = false;
}
}
