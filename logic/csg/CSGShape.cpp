/*
 * Reacts to property changes on a CSG shape and answers questions about batching and emptiness. A
 * setter that finds its value unchanged returns; otherwise it stores the value first and announces
 * it afterwards. Material setters announce through notifyMaterialChanged, which queues a deferred
 * update_material signal, and the handler connected in the constructor turns that into a
 * MaterialChanged notification. Both ends share m_bMaterialNotifyPending, so several material
 * changes made before the signal arrives lead to one notification.
 */
#include "logic/csg/CSGShape.h"

#include "engine/config/WorldConfig.h"
#include "logic/csg/EditorAutoStaticBatch.h"
#include "logic/instance/Signal.h"
#include "logic/world/AutoStaticBatch.h"
#include "logic/world/World.h"

namespace QUADRON
{
namespace
{
// Unequal, where a NaN on either side never counts as a change.
bool componentChanged(float stored, float given) { return stored < given || stored > given; }

// One differing component is enough. Against a stored (1, 1, 1), (NaN, 1, 1) is no change, while
// (NaN, 2, 1) is one because of y.
bool vectorChanged(const ZEPH::Vector3& stored, const ZEPH::Vector3& given)
{
    return componentChanged(stored.x, given.x) || componentChanged(stored.y, given.y) ||
           componentChanged(stored.z, given.z);
}

bool colorChanged(const ZEPH::Color& stored, const ZEPH::Color& given)
{
    return componentChanged(stored.r, given.r) || componentChanged(stored.g, given.g) ||
           componentChanged(stored.b, given.b) || componentChanged(stored.a, given.a);
}

// Without a current world this is false, so callers take the game branch.
bool worldInEditor()
{
    const World* world = World::get();
    return world != nullptr && world->checkEditor(-1);
}
}

CSGShape::CSGShape()
{
    connect(Signals::update_material, [this](const ZEPH::String&, const Variant* const*, std::int32_t) {
        if (!m_bMaterialNotifyPending)
            return;
        notification(MaterialChanged, false);
        // Lowered after the notification, so a material setter called while MaterialChanged is
        // being handled still finds the flag up and queues no further signal.
        m_bMaterialNotifyPending = false;
    });
    connect(Signals::on_vacd_ready, [this](const ZEPH::String&, const Variant* const* args, std::int32_t count) {
        if (count > 0)
            onDecompositionReady(args[0]->getInteger());
    });
    // The build is in flight, so the batcher defers the shape until its surfaces are ready.
    if (AutoStaticBatch* batch = editorAutoStaticBatch())
        batch->addInstance(this);
}

CSGShape::~CSGShape()
{
    forgetAutoBatchedShape(*this);
    // Destroying the holder would not by itself call cancel() on the running decomposition, so it
    // is released explicitly.
    releaseDecomposition();
}

QUADRON_DEFINE_INSTANCE_TYPE(CSGShape, BasePart, "CSGShape")

CSGShape* CSGShape::castToCSGShape(Instance* instance)
{
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<CSGShape*>(instance);
}

void CSGShape::notification(std::int32_t code, bool reversed)
{
    if (reversed)
        handleNotification(code);
    BasePart::notification(code, reversed);
    if (!reversed)
        handleNotification(code);
}

float CSGShape::getVolume()
{
    if (!m_aabb.isValid)
        return 1.0f;
    const ZEPH::Vector3 extent = m_aabb.vMax - m_aabb.vMin;
    return extent.x * extent.y * extent.z;
}

bool CSGShape::isReadyForAutoBatch()
{
    if (!m_bBuildInFlight)
        return true;
    m_bBatchAfterBuild = true;
    return false;
}

void CSGShape::notifyMaterialChanged()
{
    if (m_bMaterialNotifyPending)
        return;
    // This order relies on the signal being deferred. Delivered at once, the handler would find
    // the flag down and return, and the flag raised afterwards would then block later
    // notifications.
    emitSignalDeferred(Signals::update_material);
    m_bMaterialNotifyPending = true;
}

void CSGShape::setBooleanOperation(BooleanOperation operation)
{
    if (operation == m_booleanOperation)
        return;
    m_booleanOperation = operation;
    notification(BooleanOperationChanged, false);
    reportProperty("booleanOperation");
}

// Outside the editor the name also drives anchoring: a non-empty name calls forceAnchor(true), and
// clearing it calls forceAnchor(false).
void CSGShape::setStaticBatchNo(const ZEPH::String& name)
{
    if (name == m_strStaticBatchNo)
        return;
    m_strStaticBatchNo = name;
    // A batched part must stay where the batch drew it.
    if (!worldInEditor())
        forceAnchor(!name.empty());
}

void CSGShape::setMaterialPath(const ZEPH::String& path)
{
    if (path == m_strMaterialTexture)
        return;
    m_strMaterialTexture = path;
    notifyMaterialChanged();
    reportProperty("materialTexture");
}

void CSGShape::setUV(const ZEPH::Vector3& uv)
{
    if (!vectorChanged(m_materialOffset, uv))
        return;
    m_materialOffset = uv;
    notifyMaterialChanged();
    reportProperty("materialOffset");
}

void CSGShape::setColor(const ZEPH::Color& color)
{
    if (!colorChanged(m_materialColor, color))
        return;
    m_materialColor = color;
    notifyMaterialChanged();
    reportProperty("materialColor");
}

void CSGShape::setAlpha(float alpha)
{
    if (!componentChanged(m_fMaterialAlpha, alpha))
        return;
    m_fMaterialAlpha = alpha;
    notifyMaterialChanged();
    reportProperty("materialAlpha");
}

void CSGShape::setCustomThreshold(float threshold)
{
    if (!componentChanged(m_fCustomThreshold, threshold))
        return;
    m_fCustomThreshold = threshold;
    notifyMaterialChanged();
    reportProperty("customThreshold");
}

void CSGShape::setCollisionFidelity(CollisionFidelity fidelity)
{
    if (fidelity == m_collisionFidelity)
        return;
    // createShapeByFidelity switches on this field, so it has to hold the new value before
    // buildCollider runs.
    m_collisionFidelity = fidelity;
    reportProperty("collisionFidelity");
    buildCollider(true);
}

void CSGShape::setBloom(bool bloom)
{
    if (bloom == m_bBloom)
        return;
    m_bBloom = bloom;
    notifyMaterialChanged();
    reportProperty("bloom");
}

bool CSGShape::hasDecalChild() const
{
    for (std::size_t i = 0; i < getChildrenCount(); ++i)
    {
        const Instance* child = getChildAt(i);
        if (child != nullptr && child->isA("Decal"))
            return true;
    }
    return false;
}

bool CSGShape::isStaticBatch() const
{
    if (m_strStaticBatchNo.empty())
        return false;
    const ZEPH::WorldConfig::Values& config = ZEPH::WorldConfig::get();
    return worldInEditor() ? config.partEditorStaticBatch : config.partGameStaticBatch;
}

bool CSGShape::canStaticBatch() { return isStaticBatch() && !hasDecalChild(); }

// Differs from canStaticBatch: the config switches are not consulted, but alpha must be at least
// 1. A named shape with alpha 0.5 is refused here even where canStaticBatch accepts it.
bool CSGShape::canJoinStaticBatch() const
{
    return !m_strStaticBatchNo.empty() && m_fMaterialAlpha >= 1.0f && !hasDecalChild();
}

bool CSGShape::isEmpty()
{
    if (m_pBrush == nullptr || m_pBrush->faces.empty())
        return true;
    const ZEPH::Box box = getWorldAABB(false);
    if (!box.isValid)
        return true;
    const ZEPH::Vector3 extent = box.vMax - box.vMin;
    // Written as a negated "greater than" so that a NaN volume counts as empty too. A flat box of
    // 2 x 0 x 3 has volume 0 and is empty.
    return !(extent.x * extent.y * extent.z > 0.0f);
}

// The combined surface stands last, so its positions speak for the whole mesh.
bool CSGShape::isMeshEmpty() const { return m_surfaces.empty() || m_surfaces.back().positions.empty(); }
}
