/*
 * Ties a part to its scene and to the physics world: it reacts to node notifications, records
 * which nodes the part touches and turns changes between two checks into begin and end signals.
 * addTouchingNode fills the current set and enters the part in the scene's touch set;
 * raiseTouchEvents later compares that set with the previous one. Network owner and collider are
 * both read from the join root, so welded parts give the same answers.
 */
#include "logic/part/BasePart.h"

#include "engine/debug/SwitchableProfiler.h"
#include "logic/instance/InstanceRegistrar.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Signal.h"

#include <btBulletCollisionCommon.h>

namespace QUADRON
{
namespace
{
std::int64_t g_nLocalOwnerId = 0;

// The listed node when it is still a live instance; it is read only after this answers.
Instance* liveTouchingNode(Instance* node, std::int64_t runtimeId)
{
    // The listed pointer may dangle, so it is only compared by address until the id lookup has
    // returned that same instance.
    Instance* found = Instance::getByRuntimeId(runtimeId);
    return found == node && !found->getRemoved() ? found : nullptr;
}
}

BasePart::BasePart() = default;

BasePart::~BasePart()
{
    // A part deleted without leaving its scene must not stay in the scene's touch set.
    leaveSceneTouches();
}

void BasePart::notification(std::int32_t code, bool reversed)
{
    if (reversed)
        handleNotification(code);
    MovableNode::notification(code, reversed);
    if (!reversed)
        handleNotification(code);
}

void BasePart::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::BasePart::handleNotification");
    Scene* scene = getScene();
    switch (code)
    {
    case 2:
        // Needs no scene check, unlike the cases below: the sets must be emptied even when
        // getScene gives null.
        leaveSceneTouches();
        break;
    case 10:
    case 24:
        if (scene != nullptr && isInScene())
            scene->onPartTransformChanged(this);
        break;
    case 19:
        if (scene != nullptr && isInScene())
            scene->onPartReady(this);
        break;
    default:
        break;
    }
}

void BasePart::leaveSceneTouches()
{
    if (Scene* scene = getScene())
        scene->removeTouchPart(this);
    // Clearing both sets drops the running touches without end signals; a node met again later
    // gets a new begin.
    m_previousTouches.clear();
    m_currentTouches.clear();
}

void BasePart::addTouchingNode(Instance* other)
{
    if (!m_bCheckTouchEvent || other == nullptr)
        return;
    // Several contacts with one node insert it once; the repeats stop here.
    if (!m_currentTouches.emplace(other, other->getRuntimeID()).second)
        return;
    if (Scene* scene = getScene(); scene != nullptr && isInScene())
        scene->addTouchPart(this);
}

// With A and B in the previous set and B and C in the current one, A gets an end, B nothing and C
// a begin; B and C are then the previous set.
void BasePart::raiseTouchEvents()
{
    // Handlers may record touches or destroy nodes: walk copies, look every node up again.
    const TouchSet previous = m_previousTouches;
    for (const auto& [node, runtimeId] : previous)
    {
        Instance* live = liveTouchingNode(node, runtimeId);
        if (live == nullptr || m_currentTouches.count(node) != 0)
            continue;
        emitSignal(fromInstance(live) != nullptr ? Signals::part_touch_part_end : Signals::part_touch_entity_end,
                   Variant(live));
    }
    // Copied after the end signals, so that a new node recorded by one of their handlers still
    // gets its begin below.
    const TouchSet current = m_currentTouches;
    for (const auto& [node, runtimeId] : current)
    {
        if (m_previousTouches.count(node) != 0)
            continue;
        if (Instance* live = liveTouchingNode(node, runtimeId))
            emitSignal(fromInstance(live) != nullptr ? Signals::part_touch_part_begin
                                                     : Signals::part_touch_entity_begin,
                       Variant(live));
    }
    // Drops nodes that the handlers destroyed: a later node at the same address would otherwise
    // pass for a continuing touch.
    for (auto it = m_currentTouches.begin(); it != m_currentTouches.end();)
        it = liveTouchingNode(it->first, it->second) == nullptr ? m_currentTouches.erase(it) : std::next(it);
    m_previousTouches = std::move(m_currentTouches);
    // A moved-from map has unspecified contents, so it is emptied explicitly.
    m_currentTouches.clear();
}

void BasePart::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    MovableNode::registerClass();
    // Abstract: only the part kinds are created by name.
    INSTANCE_BINDER::registerInstanceCreator<BasePart>(staticTypeName().str(), MovableNode::staticTypeName().str(),
                                                       "BasePart", false, nullptr);
}

const ZEPH::StringName& BasePart::staticTypeName()
{
    static const ZEPH::StringName s_name("BasePart");
    return s_name;
}

const Instance::TypeKeys& BasePart::getTypeKeys()
{
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), MovableNode::getTypeKeys());
    return s_keys;
}

BasePart* BasePart::fromInstance(Instance* instance)
{
    // This check makes the static_cast valid: a class that answers to this key must derive from
    // BasePart.
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<BasePart*>(instance);
}

const ZEPH::StringName& BasePart::getTypeName() const { return staticTypeName(); }

bool BasePart::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

bool BasePart::isA(const ZEPH::String& className) const
{
    return className == staticTypeName().str() || MovableNode::isA(className);
}

std::int64_t BasePart::getLocalOwnerId() { return g_nLocalOwnerId; }

void BasePart::setLocalOwnerId(std::int64_t id) { g_nLocalOwnerId = id; }

BasePart* BasePart::findJoinRoot()
{
    BasePart* part = this;
    // Stops at a null parent or at a part that is its own parent. Parents must not form a ring of
    // two or more parts, or the walk never ends.
    while (part->m_pJoinParent != nullptr && part->m_pJoinParent != part)
        part = part->m_pJoinParent;
    return part;
}

bool BasePart::isSimulatedLocally()
{
    const std::int64_t owner = findJoinRoot()->m_nNetworkOwner;
    // With local id 7, root owners 0 and 7 give true and 9 gives false; while the local id is 0,
    // only unowned roots pass.
    return owner == NoOwner || owner == g_nLocalOwnerId;
}

// A welded part's own m_pBody is ignored here. The pointer is borrowed: the root's shared_ptr
// keeps the body alive.
btCollisionObject* BasePart::getCollider() { return findJoinRoot()->m_pBody.get(); }

void BasePart::setWorldTransformFromPhysics(const ZEPH::Transform& bodyTransform)
{
    ZEPH::Transform placed = bodyTransform;
    placed.setScale(getScale());
    setWorldTransform(placed, true, true, false);
}

void BasePart::processContactManifold(btPersistentManifold&, BasePart*) {}

bool BasePart::breakWeldsByImpulse(btPersistentManifold&, BasePart*) { return false; }
}
