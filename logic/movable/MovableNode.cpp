/*
 * Implements the setters of a placed object, its property registration and its handling of
 * notifications. A transform setter drops requests too small to matter, writes a cache or the
 * world transform, marks what is derived from it stale, then tells listeners and moves the
 * children. Size is never stored: it is scale times origin size, so setSize turns into a setScale
 * call and both setters report size changes. A size asked for outside a scene waits in
 * m_pendingSize until setOriginSize takes it up.
 */
#include "logic/movable/MovableNode.h"

#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/movable/MovableNodeScriptClass.h"

#include <any>
#include <cmath>

namespace QUADRON
{
namespace
{
bool isFinite(const ZEPH::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A vector with a component that is no finite number is no change: it would poison the transform.
bool exceedsThreshold(const ZEPH::Vector3& current, const ZEPH::Vector3& requested)
{
    // The comparison below drops a NaN by itself, but it would let an infinite component through,
    // or a NaN that stands beside a valid change.
    if (!isFinite(requested))
        return false;
    // Each axis is tested alone, not the length of the step: 0.00008 on all three axes is dropped
    // although the step is about 0.00014 long.
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(requested[axis] - current[axis]) > MovableNode::ChangeThreshold)
            return true;
    }
    return false;
}
}

// NaN fails the first test, as any comparison with it is false; infinity passes that one and needs
// the second.
bool MovableNode::isScaleFactor(float value) { return value > 0.0f && std::isfinite(value); }

// BoxStale is not set on a new node, so the box must be right from the start: the unit cube about
// the origin is what the base getWorldAABB gives until something marks it stale.
MovableNode::MovableNode()
    : m_aabb(ZEPH::Vector3(-0.5f, -0.5f, -0.5f), ZEPH::Vector3(0.5f, 0.5f, 0.5f))
{
    // fromInstance relies on this flag, so until it is set the object is not recognised as a node.
    setMovableNode(true);
    m_obb.axes = ZEPH::Matrix3::ZERO;
    connect(Signals::movableNode_move,
            [this](const ZEPH::String&, const Variant* const* args, std::int32_t count) { onMoveSignal(args, count); });
}

// Past this the object is no movable node to the class test any more, as to isKindOf.
MovableNode::~MovableNode() { setMovableNode(false); }

std::array<const InstanceProperty*, 3> MovableNode::s_transformProperties{};

void MovableNode::registerClass()
{
    // Abstract: every placed kind derives from it, none is created by this name.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<MovableNode, Instance>("MovableNode", false,
                                                                           &openMovableNodeScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    // No default for "selectable": its text reads "false" although a new node is selectable.
    bindProperty<MovableNode>(className, "selectable", &MovableNode::setSelectable, &MovableNode::getSelectable);
    // The defaults here and below equal the values a new node starts with, such as a scale of 1
    // and a rotation of 0; a changed field initialiser in the header needs the same change here.
    bindProperty<MovableNode>(className, "needSync", &MovableNode::setNeedSync, &MovableNode::getNeedSync,
                              std::any(true));
    bindProperty<MovableNode>(className, "unionLastBox", &MovableNode::setUnionLastBoxEnable,
                              &MovableNode::isUnionLastBox, std::any(false));
    bindProperty<MovableNode>(className, "position", &MovableNode::setPosition, &MovableNode::getPosition,
                              std::any(ZEPH::Vector3(0.0f, 0.0f, 0.0f)));
    bindProperty<MovableNode>(className, "scale", &MovableNode::setScale, &MovableNode::getScale,
                              std::any(ZEPH::Vector3(1.0f, 1.0f, 1.0f)));
    bindProperty<MovableNode>(className, "rotation", &MovableNode::setRotation, &MovableNode::getRotation,
                              std::any(ZEPH::Vector3(0.0f, 0.0f, 0.0f)));
    // The size follows from scale and origin size, so table forms leave it out.
    bindProperty<MovableNode>(className, "size", &MovableNode::setSize, &MovableNode::getSize,
                              std::any(ZEPH::Vector3(1.0f, 1.0f, 1.0f)), 0);
    bindProperty<MovableNode>(className, "originSize", &MovableNode::setOriginSize, &MovableNode::getOriginSize,
                              std::any(ZEPH::Vector3(1.0f, 1.0f, 1.0f)));
    // Comes last because the class database can give descriptors for position, rotation and scale
    // only once they are bound above.
    for (std::size_t i = 0; i < TransformPropertyNames.size(); ++i)
        s_transformProperties[i] = ClassDB::getClassProperty(className, TransformPropertyNames[i]);
}

QUADRON_DEFINE_INSTANCE_TYPE(MovableNode, Instance, "MovableNode")

MovableNode* MovableNode::fromInstance(Instance* instance)
{
    // The flag is set in the constructor and cleared in the destructor, which is what makes the
    // static cast below valid without a run-time type lookup.
    if (instance == nullptr || !instance->isMovableNode())
        return nullptr;
    return static_cast<MovableNode*>(instance);
}

void MovableNode::notification(std::int32_t code, bool reversed)
{
    // In reversed order the derived class acts before its base, otherwise after it, like
    // destruction and construction.
    if (reversed)
    {
        handleNotification(code);
        Instance::notification(code, reversed);
        return;
    }
    Instance::notification(code, reversed);
    handleNotification(code);
}

void MovableNode::handleNotification(std::int32_t code)
{
    // A changed child list or a move with the parent changes the boxes up the chain.
    if (code == 10 || code == MovedWithParent)
        markAncestorsBoundsDirty();
}

void MovableNode::onMoveSignal(const Variant* const* args, std::int32_t count)
{
    // The offset is the last argument, so a sender may put others before it; if that one is null
    // or no vector, the node stays where it is.
    if (count <= 0 || args[count - 1] == nullptr || args[count - 1]->getKind() != Variant::Vec3)
        return;
    moveBy(args[count - 1]->getVector3());
}

void MovableNode::setPosition(const ZEPH::Vector3& position)
{
    // Must be a copy: getPosition returns a reference into the world transform, which the write
    // below changes, and the signal needs the earlier value.
    const ZEPH::Vector3 old = getPosition();
    if (!exceedsThreshold(old, position))
        return;
    // The basis is passed back as it was, so only the origin changes; the flags mean not from
    // physics, children driven, not silent.
    setWorldTransform(ZEPH::Transform(getWorldTransform().basis, position), false, true, false);
    // Asked first: the two values are built for nothing on every move nobody listens to.
    if (hasSignalHandlers(Signals::position))
        emitSignal(Signals::position, Variant(old), Variant(position));
}

void MovableNode::setRotation(const ZEPH::Vector3& degrees)
{
    const ZEPH::Vector3 old = getRotation();
    if (!exceedsThreshold(old, degrees))
        return;
    // Taken before the dirty bits are set: afterwards getWorldTransform would rebuild the basis
    // from the new angles and the change for the children would be lost.
    const ZEPH::Transform oldWorld = getWorldTransform();
    m_rotationCache = degrees;
    m_nDirtyFlags |= WorldBasisStale | AnglesGiven | LocalStale | BoxStale | OrientedBoxStale;
    markPropertyChanged("rotation");
    notifyPropertyChanged("rotation", ZEPH::String());
    // Receivers of this notification run before the children are moved, those of
    // TransformSetByNode after it.
    notification(TransformChanged, false);
    driveChildNodes(changeSince(oldWorld));
    notification(TransformSetByNode, false);
    emitSignal(Signals::rotation, Variant(old), Variant(degrees));
}

void MovableNode::setScale(const ZEPH::Vector3& scale)
{
    // One bad factor refuses the whole scale, and the node keeps the one it has.
    if (!isScale(scale))
        return;
    const ZEPH::Vector3 old = getScale();
    if (!exceedsThreshold(old, scale))
        return;
    const ZEPH::Vector3 oldSize = old * m_originSize;
    const ZEPH::Transform oldWorld = getWorldTransform();
    m_scaleCache = scale;
    m_nDirtyFlags |= WorldBasisStale | AnglesGiven | LocalStale | BoxStale | OrientedBoxStale;
    markPropertyChanged("scale");
    notifyPropertyChanged("scale", ZEPH::String());
    notification(TransformChanged, false);
    driveChildNodes(changeSince(oldWorld));
    // A scale change is signalled as a size change: with an origin size of 4, going from scale 2
    // to 3 sends 8 and 12.
    emitSignal(Signals::size, Variant(oldSize), Variant(scale * m_originSize));
    notification(TransformSetByNode, false);
    notification(SizeChanged, false);
}

ZEPH::Vector3 MovableNode::getSize() { return getScale() * m_originSize; }

void MovableNode::setSize(const ZEPH::Vector3& size)
{
    if (!isInScene())
    {
        // Nothing else changes yet, so getSize still gives the old size; a further call outside a
        // scene replaces the waiting one.
        m_pendingSize = size;
        return;
    }
    // The division cannot meet a zero, as setOriginSize admits only positive finite factors. Size
    // 6 with origin size 4 gives scale 1.5.
    setScale(size / m_originSize);
}

void MovableNode::setSizeX(float value)
{
    ZEPH::Vector3 size = getSize();
    size.x = value;
    setSize(size);
}

void MovableNode::setSizeY(float value)
{
    ZEPH::Vector3 size = getSize();
    size.y = value;
    setSize(size);
}

void MovableNode::setSizeZ(float value)
{
    ZEPH::Vector3 size = getSize();
    size.z = value;
    setSize(size);
}

void MovableNode::setOriginSize(const ZEPH::Vector3& size)
{
    ZEPH::Vector3 origin = size;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Bad factors are replaced one by one, not refused together: (2, 0, -3) becomes (2, 1, 1).
        if (!isScaleFactor(origin[axis]))
            origin[axis] = 1.0f;
    }
    if (origin == m_originSize)
        return;
    const ZEPH::Vector3 oldSize = getScale() * m_originSize;
    const ZEPH::Vector3 oldOrigin = m_originSize;
    m_originSize = origin;
    // Marked so that clones and table forms carry it.
    markPropertyChanged("originSize");
    if (m_pendingSize != ZEPH::Vector3::INVALID)
    {
        const ZEPH::Vector3 pending = m_pendingSize;
        // Cleared before the call, not after: outside a scene setSize stores the value here again,
        // and clearing later would lose it.
        m_pendingSize = ZEPH::Vector3::INVALID;
        setSize(pending);
    }
    emitSignal(Signals::originSize, Variant(oldOrigin), Variant(m_originSize));
    // With scale 1, origin size going from 1 to 3 and a pending 6, setScale has already signalled
    // 3 to 6; this signal spans the whole change, 1 to 6.
    const ZEPH::Vector3 newSize = getSize();
    if (newSize != oldSize)
        emitSignal(Signals::size, Variant(oldSize), Variant(newSize));
}

void MovableNode::setSelectable(bool selectable)
{
    if (selectable == m_bSelectable)
        return;
    m_bSelectable = selectable;
    markPropertyChanged("selectable");
    notifyPropertyChanged("selectable", ZEPH::String());
    onSelectableChanged();
}

void MovableNode::setNeedSync(bool needSync)
{
    if (needSync == m_bNeedSync)
        return;
    m_bNeedSync = needSync;
    // Only marked, with no change notification, unlike the selectable and unionLastBox flags.
    markPropertyChanged("needSync");
}

void MovableNode::setUnionLastBoxEnable(bool enable)
{
    if (enable == m_bUnionLastBox)
        return;
    m_bUnionLastBox = enable;
    markPropertyChanged("unionLastBox");
    notifyPropertyChanged("unionLastBox", ZEPH::String());
}
}
