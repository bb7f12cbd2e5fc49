/*
 * Keeps the tree of instances and the global maps that find an instance by its id. The constructor
 * files each instance under a saved id and a runtime id, and setParent links both sides of the
 * tree and passes the scene on. Removal has stages: destroy works through the children and queues
 * the instance with the scene manager, markRemoveInstance announces the end and clears the ids,
 * and only an instance marked as removed may be deleted. Constraints that wait for loading sit in
 * a map of their own, which setLoaded works through.
 */
#include "logic/instance/Instance.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/InstanceScriptObject.h"
#include "logic/instance/KeptInstanceLookup.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QUADRON
{
namespace
{
using InstanceMap = std::map<std::int64_t, Instance*>;

// Built on first use, so an instance created during static initialisation already finds its map.
InstanceMap& instancesById()
{
    static InstanceMap s_map;
    return s_map;
}

// Every change of the id map counts, so that a kept look-up knows when to search again.
std::uint64_t g_idMapChanges = 0;

// Every write has to go through here. A change made through instancesById alone would let
// KeptInstanceLookup go on handing out an instance that has left the map.
InstanceMap& changingInstancesById()
{
    ++g_idMapChanges;
    return instancesById();
}

// Looked up for both sides of every contact in every physics step, among every live instance:
// hashed, as a search tree's walk down is a cache miss per level. Never walked in order.
using RuntimeIdMap = std::unordered_map<std::int64_t, Instance*>;

RuntimeIdMap& instancesByRuntimeId()
{
    static RuntimeIdMap s_map;
    return s_map;
}

InstanceMap& pendingConstraints()
{
    static InstanceMap s_map;
    return s_map;
}

// Counts up from 1 and is never reset here; setInstanceID leaves an instance's runtime id alone.
std::int64_t g_nextRuntimeId = 1;
std::uint64_t g_lastMicrosecond = 0;
std::uint64_t g_sequence = 0;

// An id can have passed to another instance, as setInstanceID overwrites the holder. Checking the
// pointer keeps the former holder from erasing the new one's entry.
template <typename Map>
void eraseIfNamed(Map& map, std::int64_t id, const Instance* instance)
{
    const auto found = map.find(id);
    if (found != map.end() && found->second == instance)
        map.erase(found);
}
}

Instance::Instance() : m_nInstanceId(allocateId()), m_nRuntimeId(g_nextRuntimeId++)
{
    changingInstancesById()[m_nInstanceId] = this;
    instancesByRuntimeId()[m_nRuntimeId] = this;
}

Instance::~Instance()
{
    if (!m_bRemoved)
    {
        ZEPH_LOG_ERROR("Instance %s deleted without being removed", m_strName.c_str());
        // abort skips the normal shutdown, so the message is flushed first or it could be lost.
        Platform::AsyncLogger::flush();
        std::abort();
    }
    disableAllTicks();
    // An id set after removal re-entered the map: it must not outlive the instance.
    eraseFromIdMaps();
    eraseIfNamed(pendingConstraints(), m_nInstanceId, this);
}

// The root of the type tree, by hand: its keys are its own name alone and it has no parent to ask.
const ZEPH::StringName& Instance::staticTypeName()
{
    static const ZEPH::StringName s_name("Instance");
    return s_name;
}

const Instance::TypeKeys& Instance::getTypeKeys()
{
    static const TypeKeys s_keys{staticTypeName()};
    return s_keys;
}

// The type's own name comes first, then the parent's keys in their order: a type directly under
// Instance gets its own name followed by "Instance".
Instance::TypeKeys Instance::derivedTypeKeys(const ZEPH::StringName& own, const TypeKeys& parentKeys)
{
    TypeKeys keys{own};
    keys.insert(keys.end(), parentKeys.begin(), parentKeys.end());
    return keys;
}

const ZEPH::StringName& Instance::getTypeName() const
{
    return staticTypeName();
}

bool Instance::isKindOf(const ZEPH::StringName& key) const
{
    return key == staticTypeName();
}

bool Instance::isA(const ZEPH::String& className) const
{
    return className == "Instance";
}

const ZEPH::Vector3& Instance::getRenderPosition()
{
    static const ZEPH::Vector3 s_zero(0.0f, 0.0f, 0.0f);
    // One flag for the whole program: the warning comes once and names only the first type that
    // got here.
    static bool s_warned = false;
    if (!s_warned)
    {
        s_warned = true;
        ZEPH_LOG_WARNING("Instance::getRenderPosition: base function invoked, maybe %s should implement it's own "
                         "version.",
                         getTypeName().c_str());
    }
    return s_zero;
}

const ZEPH::Quaternion& Instance::getRenderRotation()
{
    static const ZEPH::Quaternion s_identity(1.0f, 0.0f, 0.0f, 0.0f);
    static bool s_warned = false;
    if (!s_warned)
    {
        s_warned = true;
        ZEPH_LOG_WARNING("Instance::getRenderRotation: base function invoked, maybe %s should implement it's own "
                         "version.",
                         getTypeName().c_str());
    }
    return s_identity;
}

void Instance::notification(std::int32_t code, bool)
{
    handleNotification(code);
}

std::int64_t Instance::allocateId()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return allocateId(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count()));
}

// The id holds the microsecond above 14 bits of sequence, which runs from 1 to 16383. Microsecond
// 5 gives 81921 (5 * 16384 + 1), then 81922; when its sequence is used up, the next id is 98305,
// the first of microsecond 6.
std::int64_t Instance::allocateId(std::uint64_t microseconds)
{
    // The wall clock goes back when the system time is set back: until it passes the last id
    // again the ids go on from that one, as a microsecond's full count goes on in the next.
    constexpr std::uint64_t LastInSequence = 0x3FFF;
    if (microseconds > g_lastMicrosecond)
    {
        g_lastMicrosecond = microseconds;
        g_sequence = 1;
    }
    else if (++g_sequence > LastInSequence)
    {
        ++g_lastMicrosecond;
        g_sequence = 1;
    }
    // Unsigned: today's clock shifted by 14 bits overflows a signed 64-bit value.
    return static_cast<std::int64_t>((g_lastMicrosecond << 14) | g_sequence);
}

// The new id is taken even if another instance holds it, and that one can then no longer be found
// by it. Callers that must not displace a holder ask refusesIdHeldByAnother first.
void Instance::setInstanceID(std::int64_t id)
{
    // The old entry's node moves to the new key, so a write costs no allocation.
    InstanceMap& byId = changingInstancesById();
    auto entry = byId.extract(m_nInstanceId);
    m_nInstanceId = id;
    if (entry.empty())
        byId[id] = this;
    else
    {
        entry.key() = id;
        entry.mapped() = this;
        const auto inserted = byId.insert(std::move(entry));
        // The key was already there and insert changed nothing, so the existing entry is pointed
        // at this instance.
        if (!inserted.inserted)
            inserted.position->second = this;
    }
    markPropertyChanged("id");
    notifyPropertyChanged("id", ZEPH::String());
}

bool Instance::refusesIdHeldByAnother(std::int64_t id, const char* by) const
{
    const Instance* holder = getByInstanceId(id);
    // A free id and the instance's own id are both acceptable.
    if (holder == nullptr || holder == this)
        return false;
    ZEPH_LOG_ERROR("%s gives instance %lld an id another instance holds (%lld): not set", by,
                   static_cast<long long>(m_nInstanceId), static_cast<long long>(id));
    return true;
}

Instance* Instance::getByInstanceId(std::int64_t id)
{
    const InstanceMap& instances = instancesById();
    const auto found = instances.find(id);
    return found == instances.end() ? nullptr : found->second;
}

Instance* KeptInstanceLookup::find(std::int64_t id)
{
    // A miss is kept as well: a null answer is repeated without a search until the id map changes.
    if (id != m_nId || m_nMapChanges != g_idMapChanges)
    {
        m_nId = id;
        m_nMapChanges = g_idMapChanges;
        m_pInstance = Instance::getByInstanceId(id);
    }
    return m_pInstance;
}

Instance* Instance::getByRuntimeId(std::int64_t id)
{
    const RuntimeIdMap& instances = instancesByRuntimeId();
    const auto found = instances.find(id);
    return found == instances.end() ? nullptr : found->second;
}

Instance* Instance::getChildAt(std::size_t index) const
{
    return index < m_children.size() ? m_children[index] : nullptr;
}

// Links only the parent's side. setParent sets the child's parent pointer and scene afterwards, so
// a call on its own leaves the child without a parent.
bool Instance::insertChild(Instance* child, std::int32_t index)
{
    if (child->m_pParent != nullptr)
    {
        ZEPH_LOG_INFO("allready has parent, please remove it!");
        return false;
    }
    if (std::find(m_children.begin(), m_children.end(), child) != m_children.end())
        return false;
    // With three children, index 1 inserts before the second; -1, 3 or anything larger appends.
    if (index < 0 || static_cast<std::size_t>(index) >= m_children.size())
        m_children.push_back(child);
    else
        m_children.insert(m_children.begin() + index, child);
    notification(10, false);
    return true;
}

void Instance::setParent(Instance* parent)
{
    // Movable physical objects are kept by the world, never by a parent.
    if (isA("Object") || parent == m_pParent)
        return;
    // Hanging a node under itself or its own descendant would close a loop, and the walks up the
    // parents would never end.
    if (parent == this || (parent != nullptr && parent->isDescendantOf(this)))
        return;
    // This and the owner check come before the old link is cut, so a refused move leaves the tree
    // unchanged.
    if (parent != nullptr && !fitsUnder(*parent))
    {
        ZEPH_LOG_ERROR("Instance::setParent: %s (%s) under %s would make the tree deeper than %zu levels",
                       m_strName.c_str(), getTypeNameText().c_str(), parent->getName().c_str(), MaxTreeDepth);
        return;
    }
    if (parent != nullptr && m_bHeldByOwner)
    {
        ZEPH_LOG_ERROR("Instance::setParent: %s (%s) is held by its owner and takes no parent", m_strName.c_str(),
                       getTypeNameText().c_str());
        return;
    }
    if (m_pParent != nullptr)
    {
        // Sent while the old parent is still set, so handlers can read it; 11 follows once the new
        // parent and scene are in place.
        notification(13, false);
        InstanceList& siblings = m_pParent->m_children;
        const auto found = std::find(siblings.begin(), siblings.end(), this);
        if (found != siblings.end())
        {
            siblings.erase(found);
            m_pParent->notification(10, false);
        }
        m_pParent = nullptr;
    }
    Scene* target = nullptr;
    if (parent != nullptr)
    {
        parent->insertChild(this, -1);
        m_pParent = parent;
        target = parent->m_pScene;
    }
    // A null parent also takes the node out of its scene.
    setScene(target);
    notification(11, false);
}

bool Instance::fitsUnder(const Instance& parent) const
{
    // Counts the level this node would have: directly under a root it is 2, and its children are
    // then tested at 3.
    std::size_t depth = 1;
    for (const Instance* ancestor = &parent; ancestor != nullptr; ancestor = ancestor->m_pParent)
    {
        if (++depth > MaxTreeDepth)
            return false;
    }
    if (m_children.empty())
        return true;
    // The subtree's own levels, walked without recursion: it may be the too deep one.
    std::vector<std::pair<const Instance*, std::size_t>> walk{{this, depth}};
    while (!walk.empty())
    {
        const auto [node, level] = walk.back();
        walk.pop_back();
        if (level > MaxTreeDepth)
            return false;
        for (const Instance* child : node->m_children)
            walk.emplace_back(child, level + 1);
    }
    return true;
}

bool Instance::removeChild(Instance* child)
{
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
        return false;
    child->setParent(nullptr);
    return true;
}

std::int32_t Instance::removeAllChildren()
{
    // Walks a copy, since each setParent(nullptr) erases from m_children.
    const InstanceList children = m_children;
    for (Instance* child : children)
        child->setParent(nullptr);
    return static_cast<std::int32_t>(children.size());
}

void Instance::delAllChild()
{
    // Last to first, testing against the current count: each destroy takes its child out.
    for (std::int32_t i = static_cast<std::int32_t>(m_children.size()) - 1; i >= 0; --i)
    {
        if (static_cast<std::size_t>(i) < m_children.size() && m_children[i] != nullptr)
            m_children[i]->destroy();
        else
            ZEPH_LOG_WARNING("instance double destroy, in Instance::delAllChild. instance is nullptr. index = %d ", i);
    }
}

void Instance::destroy()
{
    ZEPH_PROFILE_NAMED("Instance::destroy");
    if (m_bRemoved)
        return;
    // The owner reads the instance until it deletes it itself.
    if (m_bHeldByOwner)
    {
        ZEPH_LOG_ERROR("Instance::destroy: %s (%s) is held by its owner and goes only with it", m_strName.c_str(),
                       getTypeNameText().c_str());
        return;
    }
    const World* world = Scene::currentWorld();
    // Out of the editor's automatic batches while the subtree still stands.
    if (world != nullptr && Scene::getWorldLink().autoBatchRemove != nullptr)
        Scene::getWorldLink().autoBatchRemove(*world, *this);
    delAllChild();
    SceneManager* sceneManager = world != nullptr ? Scene::getWorldLink().sceneManager(*world) : nullptr;
    if (sceneManager == nullptr)
    {
        ZEPH_LOG_ERROR("Instance::destroy: no scene manager to remove %s", m_strName.c_str());
        return;
    }
    // Only queued: the object stays in memory until the scene manager removes it.
    sceneManager->queueRemoveInstance(this);
}

// Each node follows everything below it: with children B and D, and C under B, the list is C, B,
// D. deleteTreeNow relies on this to delete children before their parents.
Instance::InstanceList Instance::getDescendants() const
{
    InstanceList descendants;
    for (Instance* child : m_children)
    {
        const InstanceList below = child->getDescendants();
        descendants.insert(descendants.end(), below.begin(), below.end());
        descendants.push_back(child);
    }
    return descendants;
}

Instance* Instance::findFirstChild(const ZEPH::String& name, bool recursive) const
{
    // Depth first: a match below an earlier child wins over a later direct child.
    for (Instance* child : m_children)
    {
        if (child->getName() == name)
            return child;
        if (recursive)
        {
            if (Instance* found = child->findFirstChild(name, true))
                return found;
        }
    }
    return nullptr;
}

Instance* Instance::findFirstChildOfClass(const ZEPH::String& className) const
{
    for (Instance* child : m_children)
    {
        // Compares the exact type name, so derived types do not match; findFirstChildWhichIsA
        // accepts them.
        if (child->getTypeName() == className)
            return child;
    }
    return nullptr;
}

Instance* Instance::findFirstChildWhichIsA(const ZEPH::String& className, bool recursive) const
{
    for (Instance* child : m_children)
    {
        if (child->isA(className))
            return child;
        if (recursive)
        {
            if (Instance* found = child->findFirstChildWhichIsA(className, true))
                return found;
        }
    }
    return nullptr;
}

Instance* Instance::findFirstAncestor(const ZEPH::String& name) const
{
    for (Instance* ancestor = m_pParent; ancestor != nullptr; ancestor = ancestor->m_pParent)
    {
        if (ancestor->getName() == name)
            return ancestor;
    }
    return nullptr;
}

Instance* Instance::findFirstAncestorOfClass(const ZEPH::String& className) const
{
    for (Instance* ancestor = m_pParent; ancestor != nullptr; ancestor = ancestor->m_pParent)
    {
        if (ancestor->getTypeName() == className)
            return ancestor;
    }
    return nullptr;
}

Instance* Instance::findFirstAncestorWhichIsA(const ZEPH::String& className) const
{
    for (Instance* ancestor = m_pParent; ancestor != nullptr; ancestor = ancestor->m_pParent)
    {
        if (ancestor->isA(className))
            return ancestor;
    }
    return nullptr;
}

bool Instance::isAncestorOf(const Instance* other) const
{
    return other != nullptr && other->isDescendantOf(this);
}

bool Instance::isDescendantOf(const Instance* other) const
{
    // Starts at the parent, so an instance is not its own descendant, and a null argument gives
    // false.
    for (const Instance* ancestor = m_pParent; ancestor != nullptr; ancestor = ancestor->m_pParent)
    {
        if (ancestor == other)
            return true;
    }
    return false;
}

ZEPH::String Instance::getFullName() const
{
    // The root's name comes first: "root/child/leaf".
    if (m_pParent == nullptr)
        return getName();
    return m_pParent->getFullName() + "/" + getName();
}

void Instance::eraseFromIdMaps()
{
    eraseIfNamed(instancesByRuntimeId(), m_nRuntimeId, this);
    eraseIfNamed(changingInstancesById(), m_nInstanceId, this);
}

void Instance::markRemoveInstance()
{
    // Notification, signal and script hook all run before the ids are erased, so handlers can
    // still look the instance up. The removed flag is set before the signal, which makes a
    // destroy() called from a handler return at once.
    notification(20, false);
    m_bRemoved = true;
    emitSignal(Signals::on_destroy);
    const World* world = Scene::currentWorld();
    callRemovalHook(world != nullptr ? Scene::getWorldLink().luaState(*world) : nullptr, "mark_remove_instance", [this](lua_State* L) {
        LUA_REGISTER::pushInstance(L, this);
        return 1;
    });
    eraseFromIdMaps();
}

void Instance::deleteHeld(Instance* instance)
{
    if (instance == nullptr)
        return;
    // The children are detached and live on; only the held instance itself is deleted.
    instance->removeAllChildren();
    instance->markRemoved();
    delete instance;
}

std::size_t Instance::deleteTreeNow(Instance* root)
{
    // The list is taken first, while the tree is whole. The caller must not use root afterwards; a
    // root with three descendants returns 4.
    const InstanceList descendants = root->getDescendants();
    root->setScene(nullptr);
    for (Instance* node : descendants)
    {
        node->markRemoved();
        delete node;
    }
    root->markRemoved();
    delete root;
    return descendants.size() + 1;
}

std::size_t Instance::deleteOrphans()
{
    // Ids are collected first because each deletion erases from the map being walked. They also
    // outlast their instances, where a kept pointer could dangle.
    std::vector<std::int64_t> roots;
    for (const auto& [runtimeId, instance] : instancesByRuntimeId())
    {
        if (instance->m_bSweptAtGameEnd && instance->m_pParent == nullptr && !instance->m_bHeldByOwner &&
            !instance->m_bMapObject)
            roots.push_back(runtimeId);
    }
    // Looked up again per root: a node's destructor may take other instances with it.
    std::size_t deleted = 0;
    for (std::int64_t runtimeId : roots)
    {
        Instance* root = getByRuntimeId(runtimeId);
        if (root == nullptr || root->m_pParent != nullptr || root->m_bHeldByOwner)
            continue;
        deleted += deleteTreeNow(root);
    }
    if (deleted != 0)
        ZEPH_LOG_INFO("%zu instances that scripts made and never parented were deleted at the game's end", deleted);
    return deleted;
}

// The quiet counterpart of markRemoveInstance: no notification, signal or script hook, just the
// flag the destructor demands and the cleared ids. A second call does nothing.
void Instance::markRemoved()
{
    if (m_bRemoved)
        return;
    m_bRemoved = true;
    eraseFromIdMaps();
}

void Instance::setLoaded()
{
    m_bLoaded = true;
    // A build may file or drop other pending constraints: walk the keys of the moment and
    // look each up again.
    InstanceMap& pending = pendingConstraints();
    std::vector<std::int64_t> keys;
    keys.reserve(pending.size());
    for (const auto& entry : pending)
        keys.push_back(entry.first);
    for (std::int64_t key : keys)
    {
        const auto entry = pending.find(key);
        // A constraint that is not loaded itself stays filed for a later call.
        if (entry == pending.end() || !entry->second->isLoaded())
            continue;
        Instance* constraint = entry->second;
        // Erased before onLoaded runs, so a constraint that files itself again from there is not
        // dropped afterwards.
        pending.erase(entry);
        constraint->onLoaded();
    }
}

void Instance::addPendingConstraint(Instance* constraint)
{
    pendingConstraints()[constraint->getInstanceID()] = constraint;
}

// Another constraint filed under the same id is left in place.
void Instance::dropPendingConstraint(Instance* constraint)
{
    eraseIfNamed(pendingConstraints(), constraint->getInstanceID(), constraint);
}

bool Instance::isPendingConstraint(const Instance* constraint)
{
    const auto found = pendingConstraints().find(constraint->getInstanceID());
    return found != pendingConstraints().end() && found->second == constraint;
}
}
