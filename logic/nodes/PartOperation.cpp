/*
 * Merges the CSG children of an operation into one brush and keeps results under a key for reuse.
 * buildBrush tries the cache, then saved data, and merges only when neither gives a brush. A merge
 * moves the children into the first child's frame, combines copies of their brushes, recentres the
 * result and saves it; a refused merge puts transforms and child ids back. Nested merges share the
 * outermost one's budget through a file-wide pointer. Placements kept from the merge let the
 * operation be split again later.
 */
#include "logic/nodes/PartOperation.h"

#include "engine/debug/MemoryProfiler.h"
#include "engine/log/Log.h"
#include "logic/csg/EditorAutoStaticBatch.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/nodes/MapMergeBudget.h"

#include <algorithm>
#include <string>
#include <utility>

namespace QUADRON
{
namespace
{
constexpr float MergeSnap = 0.001f;

ZEPH::Box operationUnitBox() { return ZEPH::Box(ZEPH::Vector3(-0.5f, -0.5f, -0.5f), ZEPH::Vector3(0.5f, 0.5f, 0.5f)); }

// The budget of the outermost merge under way (main thread only, as the merges are): a child
// operation that merges its own children to build its brush takes from it, so that operations
// nested in one call cannot multiply the work the budget allows that call.
CSGMergeBudget* g_pMergeUnderWay = nullptr;

// Scope guard around one merge. The outermost guard publishes its own budget, and guards created
// while it lives adopt that one, so it must outlive every use of the budget within the merge.
class MergeUnderWay
{
public:
    // enclosing, when not null, is what the outermost merge takes from besides its own budget.
    explicit MergeUnderWay(CSGMergeBudget* enclosing)
        : m_own(enclosing != nullptr ? CSGMergeBudget(CSGMergeBudget::DefaultSteps, *enclosing) : CSGMergeBudget()),
          m_pBudget(g_pMergeUnderWay != nullptr ? g_pMergeUnderWay : &m_own), m_bOutermost(g_pMergeUnderWay == nullptr)
    {
        g_pMergeUnderWay = m_pBudget;
    }
    ~MergeUnderWay()
    {
        // A nested guard must leave the pointer alone, or the next child of the outer merge would
        // start with a fresh budget. The outermost must clear it, because it points into the guard
        // being destroyed.
        if (m_bOutermost)
            g_pMergeUnderWay = nullptr;
    }
    // A copy would clear the shared pointer when destroyed, while the original's merge could still
    // be running.
    MergeUnderWay(const MergeUnderWay&) = delete;
    MergeUnderWay& operator=(const MergeUnderWay&) = delete;

    CSGMergeBudget& budget() { return *m_pBudget; }

private:
    // Built in a nested guard too, but unused there.
    CSGMergeBudget m_own;
    CSGMergeBudget* m_pBudget;
    bool m_bOutermost;
};
}

std::map<ZEPH::String, PartOperation::MergeShapesData>& PartOperation::mergeShapesDataCache()
{
    static std::map<ZEPH::String, MergeShapesData> cache;
    return cache;
}

// A use count of 1 means that only the cache still holds the brush, so a sweep may drop the entry.
// The one buildBrush is adding survives, since its caller holds the brush as well.
void PartOperation::keepMergeShapesData(const ZEPH::String& key, MergeShapesData data)
{
    static std::size_t s_nNextSweep = MergeShapesSweepSize;
    std::map<ZEPH::String, MergeShapesData>& cache = mergeShapesDataCache();
    cache[key] = std::move(data);
    if (cache.size() < s_nNextSweep)
        return;
    // Swept at doubling sizes, so that keeping stays constant time on average.
    std::erase_if(cache, [](const auto& entry) { return entry.second.brush.use_count() == 1; });
    // If a sweep leaves 5000 entries, the next comes at 10000, or at MergeShapesSweepSize if that
    // is larger.
    s_nNextSweep = std::max(MergeShapesSweepSize, 2 * cache.size());
}

ZEPH::String PartOperation::makeMergeShapesDataKey(std::uint64_t microseconds)
{
    return ZEPH::String(std::to_string(Instance::allocateId(microseconds)).c_str());
}

ZEPH::String PartOperation::makeMergeShapesDataKey() { return ZEPH::String(std::to_string(Instance::allocateId()).c_str()); }

PartOperation::PartOperation() : m_shapeBox(operationUnitBox())
{
    setStatKind(ZEPH::MemoryProfiler::PartOperation);
    updateStatSize();
}

PartOperation::~PartOperation() = default;

QUADRON_DEFINE_INSTANCE_TYPE(PartOperation, CSGShape, "PartOperation")

PartOperation* PartOperation::castToPartOperation(Instance* instance)
{
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<PartOperation*>(instance);
}

std::uint64_t PartOperation::getMemorySize() const
{
    // A transform counts as 12 floats, nine for the basis and three for the origin: with four-byte
    // floats, ten local transforms add 480 bytes.
    return sizeof(PartOperation) + getMemoryUsage() + m_localTransforms.size() * 12 * sizeof(float);
}

void PartOperation::buildBrush(std::shared_ptr<CSGBrush>& brush)
{
    // Without a key there is nothing to look up or store under; the caller gets an empty brush,
    // not null.
    if (m_strMergeShapesDataKey.empty())
    {
        brush = CSGBrush::create();
        return;
    }
    // Saved data is read only when the cache has no entry. The brush is checked as well, since a
    // successful lookup alone does not prove there is one.
    if ((findMergeShapesData() || loadBrushData()) && getBrush() != nullptr)
    {
        setOriginSize(getBrush()->aabb.vMax - getBrush()->aabb.vMin);
        m_shapeBox = getBrush()->aabb;
        brush = getBrush();
        return;
    }
    // A saved operation merging as its map loads takes from the map's budget too; one nested in
    // another merge takes from that merge's budget, which already does when it should.
    MapMergeBudget* map =
        g_pMergeUnderWay == nullptr && isInScene() && getScene() != nullptr ? &MapMergeBudget::of(*getScene()) : nullptr;
    std::shared_ptr<CSGBrush> merged = mergeShapesWithin(map);
    if (merged == nullptr)
        merged = CSGBrush::create();
    // The result is kept even when empty, so while the entry lasts, another operation with this
    // key finds it instead of merging again.
    keepMergeShapesData(m_strMergeShapesDataKey, MergeShapesData{merged, m_localTransforms, m_tillBaseScale});
    brush = merged;
}

bool PartOperation::findMergeShapesData()
{
    const auto found = mergeShapesDataCache().find(m_strMergeShapesDataKey);
    if (found == mergeShapesDataCache().end())
        return false;
    // The placements and base scale must come back with the brush: splitShapesForEditor needs the
    // former, getMaterialScale the latter.
    m_localTransforms = found->second.localTransforms;
    setShapeBrush(found->second.brush);
    m_tillBaseScale = found->second.tillBaseScale;
    return true;
}

std::shared_ptr<CSGBrush> PartOperation::mergeShapes() { return mergeShapesWithin(nullptr); }

std::shared_ptr<CSGBrush> PartOperation::mergeShapesWithin(MapMergeBudget* map)
{
    const std::vector<CSGShape*> children = getCSGChildren();
    if (children.empty())
        return nullptr;
    // Checked before any id or transform is touched, so a refusal here has nothing to undo.
    if (map != nullptr && map->isSpent())
    {
        map->noteRefused();
        return nullptr;
    }
    // Taken before any child builds its brush: a child operation that merges its own children to
    // build it, and names this one among them, finds nothing more to merge here.
    std::vector<std::int64_t> childIds;
    childIds.swap(m_csgChildIds);
    std::vector<ZEPH::Transform> placements;
    for (CSGShape* child : children)
        placements.push_back(child->getWorldTransform());
    const ZEPH::Transform own = getWorldTransform();
    const ZEPH::Transform first = placements.front();
    // Placements become relative to the first child: with unturned, unscaled shapes at x = 10 and
    // x = 12, they become 0 and 2.
    const ZEPH::Transform toFirst = first.affineInverse();
    for (CSGShape* child : children)
        child->setWorldTransform(toFirst.xform(child->getWorldTransform()), false, false, false);
    // The operation takes over the first child's placement. Starting from the world origin it
    // moves to x = 10, so the second shape, now at local 2, still appears at 12.
    setWorldTransform(own.xform(first), false, true, false);
    // The inverse took the first child's scale out of the placements, so it is handed on
    // separately as the UV scale.
    if (!combineShapes(children, first.getScale(), map != nullptr ? &map->budget() : nullptr))
    {
        // Refused: the operation and its children stay as they were, to be split or merged again.
        for (std::size_t i = 0; i < children.size(); ++i)
            children[i]->setWorldTransform(placements[i], false, false, false);
        setWorldTransform(own, false, true, false);
        m_csgChildIds = std::move(childIds);
        return nullptr;
    }
    // The order matters: recentring changes the brush and the local transforms, so it must come
    // before saving. The scale recorded next makes getMaterialScale start at (1, 1, 1).
    recenterShape();
    m_tillBaseScale = getScale();
    saveMergeShapesData(getBrush(), children);
    updateStatSize();
    return getBrush();
}

// Combines the shapes where they stand: their world transforms are read as local to the operation.
// Nothing is moved, recentred or saved here, and no map budget is charged.
std::shared_ptr<CSGBrush> PartOperation::setInnerShapes(const std::vector<CSGShape*>& shapes,
                                                        const ZEPH::Vector3& uvScale)
{
    if (shapes.empty() || !combineShapes(shapes, uvScale, nullptr))
        return nullptr;
    return getBrush();
}

// The brush and local transforms are replaced only after the last budget check, so a false result
// leaves both as they were.
bool PartOperation::combineShapes(const std::vector<CSGShape*>& shapes, const ZEPH::Vector3& uvScale,
                                  CSGMergeBudget* enclosing)
{
    // Must exist before the loop: a child's buildBrush may merge in turn and has to find this
    // budget.
    MergeUnderWay merge(enclosing);
    CSGMergeBudget& budget = merge.budget();
    std::vector<ZEPH::Transform> placements;
    std::vector<std::shared_ptr<CSGBrush>> operands;
    for (CSGShape* shape : shapes)
    {
        std::shared_ptr<CSGBrush> own;
        shape->buildBrush(own);
        const ZEPH::Transform placement = shape->getWorldTransform();
        // Stored even for a shape without a brush, which keeps one placement per shape in the
        // given order.
        placements.push_back(placement);
        // A shape without a brush has nothing to combine.
        if (own == nullptr)
            continue;
        // The shape's brush may be shared with the shape or the cache, so placement and operation
        // are set on a copy.
        auto copy = CSGBrush::create();
        *copy = *own;
        copy->transform = placement;
        copy->operation = shape->getBooleanOperation();
        operands.push_back(std::move(copy));
    }
    // A child operation's refused merge spent the budget: the whole merge is refused with it.
    std::shared_ptr<CSGBrush> combined =
        budget.isExceeded() ? nullptr : combineOperandBrushes(operands, ZEPH::Transform(), MergeSnap, uvScale, budget);
    if (budget.isExceeded())
    {
        ZEPH_LOG_ERROR("PartOperation %s: its %zu shapes are too costly to merge; it keeps the brush it had",
                       getName().c_str(), shapes.size());
        return false;
    }
    m_localTransforms = std::move(placements);
    setShapeBrush(std::move(combined));
    if (getBrush() != nullptr)
        setOriginSize(getBrush()->aabb.vMax - getBrush()->aabb.vMin);
    // The flag makes recalculateAABB read its local box from the new brush. With it off again,
    // later calls only transform the box already kept.
    m_bShapeChanged = true;
    recalculateAABB();
    m_bShapeChanged = false;
    return true;
}

// Moves the geometry so that its box is centred on the operation's origin, and moves the operation
// the other way so that nothing shifts in the world. A box from (0, 0, 0) to (4, 2, 2) gives the
// offset (-2, -1, -1) and becomes (-2, -1, -1) to (2, 1, 1), while the position goes to what was
// local (2, 1, 1).
void PartOperation::recenterShape()
{
    const ZEPH::Vector3 offset = -(m_shapeBox.vMin + m_shapeBox.vMax) * 0.5f;
    if (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f)
        return;
    m_shapeBox = ZEPH::Box(m_shapeBox.vMin + offset, m_shapeBox.vMax + offset);
    if (const std::shared_ptr<CSGBrush>& brush = getBrush())
    {
        // The vertices are edited in place, so this has to happen before the brush is shared
        // through the cache.
        for (CSGBrush::Face& face : brush->faces)
        {
            for (ZEPH::Vector3& corner : face.vertices)
                corner += offset;
        }
        brush->aabb = m_shapeBox;
    }
    setPosition(toWorldPosition(-offset, true));
    for (ZEPH::Transform& local : m_localTransforms)
        local.origin += offset;
}

void PartOperation::splitShapes(const std::vector<CSGShape*>& shapes)
{
    if (shapes.empty())
        return;
    Scene* scene = getScene();
    // With no scene root to receive them the shapes are destroyed, and the operation itself stays.
    if (!isInScene() || scene == nullptr)
    {
        for (CSGShape* shape : shapes)
            shape->destroy();
        return;
    }
    // A shape's entry into the scene reaches scripts, which may take the scene away (closing its
    // map): each shape looks it up again, and those left once it is gone go with the operation.
    for (CSGShape* shape : shapes)
    {
        scene = isInScene() ? getScene() : nullptr;
        if (scene == nullptr)
        {
            shape->destroy();
            continue;
        }
        // The shape's transform is local to the operation until now: local x = 2 under an
        // operation at 10 becomes 12. It is set before setParent, so scripts that hear of the
        // entry find the shape in place.
        shape->setWorldTransform(getWorldTransform().xform(shape->getWorldTransform()), false, true, false);
        shape->setParent(scene->getRoot());
    }
    // Comes last, because each shape's placement is computed from the operation's transform.
    destroy();
}

// Only computes world placements from those kept at the merge, in the same order; the operation
// stays whole.
std::vector<ZEPH::Transform> PartOperation::splitShapesForEditor()
{
    std::vector<ZEPH::Transform> placements;
    for (const ZEPH::Transform& local : m_localTransforms)
        placements.push_back(getWorldTransform().xform(local));
    return placements;
}

void PartOperation::setWorldTransform(const ZEPH::Transform& transform, bool fromPhysics, bool drive, bool silent)
{
    CSGShape::setWorldTransform(transform, fromPhysics, drive, silent);
    // The transform can bring a new scale, and getMaterialScale depends on it.
    notifyMaterialChanged();
}

void PartOperation::setSize(const ZEPH::Vector3& size)
{
    CSGShape::setSize(size);
    notifyMaterialChanged();
}

// Keeps the proportions: at size (2, 4, 6), setting x to 3 gives k = 1.5 and the size (3, 6, 9).
// The Y and Z setters work the same way.
void PartOperation::setSizeX(float value)
{
    const ZEPH::Vector3 size = getSize();
    const float k = value / size.x;
    setSize(ZEPH::Vector3(value, size.y * k, size.z * k));
    tellAutoBatchShapeChanged(*this);
}

void PartOperation::setSizeY(float value)
{
    const ZEPH::Vector3 size = getSize();
    const float k = value / size.y;
    setSize(ZEPH::Vector3(size.x * k, value, size.z * k));
    tellAutoBatchShapeChanged(*this);
}

void PartOperation::setSizeZ(float value)
{
    const ZEPH::Vector3 size = getSize();
    const float k = value / size.z;
    setSize(ZEPH::Vector3(size.x * k, size.y * k, value));
    tellAutoBatchShapeChanged(*this);
}

void PartOperation::recalculateAABB()
{
    if (m_bShapeChanged)
    {
        if (getBrush() != nullptr)
            m_shapeBox = getBrush()->aabb;
        // Without a valid box from a brush, the centred unit cube stands in, so the operation
        // still has bounds.
        if (!m_shapeBox.isValid)
            m_shapeBox = operationUnitBox();
    }
    m_aabb = transformBox(m_shapeBox, getWorldTransform());
}

bool PartOperation::isReadyForConstraints() const
{
    // While a build is in flight the shape may still change, so constraints have to wait.
    return !isBuildInFlight() && CSGShape::isReadyForConstraints();
}

// Scale relative to the one at the merge: merged at (2, 2, 2) and now at (4, 2, 2), the result is
// (2, 1, 1).
ZEPH::Vector3 PartOperation::getMaterialScale()
{
    const ZEPH::Vector3& scale = getScale();
    return ZEPH::Vector3(scale.x / m_tillBaseScale.x, scale.y / m_tillBaseScale.y, scale.z / m_tillBaseScale.z);
}

void PartOperation::setMergeShapesDataKey(const ZEPH::String& key)
{
    // An unchanged key raises no change notice. A new one is only stored here; buildBrush uses it
    // when it next runs.
    if (key == m_strMergeShapesDataKey)
        return;
    m_strMergeShapesDataKey = key;
    markPropertyChanged("mergeShapesDataKey");
    notifyPropertyChanged("mergeShapesDataKey", ZEPH::String());
}

void PartOperation::setCSGChildren(const std::vector<CSGShape*>& shapes)
{
    m_csgChildIds.clear();
    for (CSGShape* shape : shapes)
        addCSGChild(shape);
}

void PartOperation::addCSGChild(Instance* shape)
{
    CSGShape* csg = castToCSGShape(shape);
    if (csg == nullptr)
        return;
    // As its own child, the operation would be asked for its brush in the middle of building it.
    if (csg == this)
    {
        ZEPH_LOG_ERROR("PartOperation %s cannot be a CSG child of itself", getName().c_str());
        return;
    }
    // The runtime id is kept instead of a pointer, so a child destroyed later leaves no dangling
    // reference. Adding a shape twice stores its id twice.
    m_csgChildIds.push_back(csg->getRuntimeID());
}

// Ids that no longer lead to a CSG shape are skipped. The order of adding is kept, and it matters:
// the first shape left sets the frame of a merge.
std::vector<CSGShape*> PartOperation::getCSGChildren() const
{
    std::vector<CSGShape*> children;
    children.reserve(m_csgChildIds.size());
    for (std::int64_t runtimeId : m_csgChildIds)
        if (CSGShape* shape = castToCSGShape(Instance::getByRuntimeId(runtimeId)))
            children.push_back(shape);
    return children;
}
}
