/*
 * Holds the settings of a placed effect and announces their changes, without playing anything
 * itself. The loop and visibility setters store the value, request one deferred update signal and
 * report the property, while the path setter also moves the part out of and back into the tree.
 * The transform methods make the part follow its parent as if the parent's scale were 1.
 */
#include "logic/nodes/EffectPart.h"

namespace QUADRON
{
EffectPart::EffectPart()
{
    m_aabb = ZEPH::Box(ZEPH::Vector3(0.0f, 0.0f, 0.0f), ZEPH::Vector3(1.0f, 1.0f, 1.0f));
    setFollowNewParent(true);
}

QUADRON_DEFINE_INSTANCE_TYPE(EffectPart, MovableNode, "EffectPart")

EffectPart* EffectPart::castToEffectPart(Instance* instance)
{
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<EffectPart*>(instance);
}

ZEPH::Transform EffectPart::unscaledParentWorld(MovableNode& parent)
{
    ZEPH::Transform world = parent.getWorldTransform();
    world.setScale(ZEPH::Vector3(1.0f, 1.0f, 1.0f));
    return world;
}

const ZEPH::Transform& EffectPart::getLocalTransform()
{
    MovableNode* parent = fromInstance(getParent());
    // With an unrotated parent at x = 10 and scale 2, a part at x = 14 gets the local x 4, not 2.
    m_unscaledLocal = parent != nullptr ? unscaledParentWorld(*parent).affineInverse().xform(getWorldTransform())
                                        : getWorldTransform();
    // The reference is to a member that the next call overwrites, so copy the result to keep it.
    return m_unscaledLocal;
}

bool EffectPart::driveByParent(const ZEPH::Transform& change)
{
    MovableNode* parent = fromInstance(getParent());
    if (parent == nullptr)
    {
        MovableNode::driveByParent(change);
        return true;
    }
    // Taken as the state after the change, so the parent must already hold its new world transform
    // when this is called.
    const ZEPH::Transform& now = parent->getWorldTransform();
    // The parent's world before the change, given the parent's present scale: what remains of
    // the change then moves and turns only.
    ZEPH::Transform before = change.affineInverse().xform(now);
    // If the parent grows in place from scale 1 to 2, before now equals now and the change passed
    // on is the identity: the part stays as it is.
    before.setScale(now.getScale());
    MovableNode::driveByParent(now.xform(before.affineInverse()));
    return true;
}

void EffectPart::report(const char* name)
{
    const ZEPH::String property(name);
    markPropertyChanged(property);
    notifyPropertyChanged(property, ZEPH::String());
}

void EffectPart::requestUpdate()
{
    if (m_bUpdatePending)
        return;
    emitSignalDeferred(Signals::update_instance, Variant(true));
    // Further setters find the flag set and add no second signal: setVisible(false) followed by
    // setEffectLoopCount(3) emits one, unless the flag was cleared in between.
    m_bUpdatePending = true;
}

void EffectPart::setEffect(const ZEPH::String& path)
{
    m_strEffectPath = path;
    report("effectFilePath");
    if (path.empty())
    {
        Instance* parent = getParent();
        // Must be read before setParent(nullptr), after which the parent is no longer known. An id
        // of 0 stands for no parent to return to.
        m_nRememberedParentId = parent != nullptr ? parent->getRuntimeID() : 0;
        setParent(nullptr);
        return;
    }
    if (getParent() != nullptr || m_nRememberedParentId == 0)
        return;
    Instance* remembered = getByRuntimeId(m_nRememberedParentId);
    // An instance may still be found by its id after being marked removed; the part does not
    // return under such a one.
    if (remembered != nullptr && !remembered->getRemoved())
        setParent(remembered);
}

void EffectPart::setVisible(bool visible)
{
    if (visible == m_bVisible)
        return;
    m_bVisible = visible;
    requestUpdate();
    report("visible");
}

void EffectPart::setEffectLoopCount(std::int32_t count)
{
    if (count == m_nLoopCount)
        return;
    m_nLoopCount = count;
    requestUpdate();
    report("loopCount");
}

void EffectPart::setEffectLoopInterval(std::int32_t interval)
{
    if (interval == m_nLoopInterval)
        return;
    m_nLoopInterval = interval;
    requestUpdate();
    report("loopInterval");
}

void EffectPart::setLoopReset(bool reset)
{
    if (reset == m_bLoopReset)
        return;
    m_bLoopReset = reset;
    requestUpdate();
    report("loopReset");
}
}
