#include "engine/debug/SwitchableProfiler.h"
#include "logic/instance/Instance.h"
#include "logic/instance/Scene.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace QUADRON
{
namespace
{
// A node whose leave of its scene is under way, and where a handler of the leave put it (its
// object filed in another map): there it goes once the leave is over, which the walk under way
// would otherwise undo. Main thread only, as the scenes are.
struct LeaveUnderWay
{
    const Instance* node;
    std::optional<Scene*> requested;
};

std::vector<LeaveUnderWay>& leavesUnderWay()
{
    static std::vector<LeaveUnderWay> leaves;
    return leaves;
}

LeaveUnderWay* leaveOf(const Instance* node)
{
    auto& leaves = leavesUnderWay();
    const auto found =
        std::find_if(leaves.begin(), leaves.end(), [node](const LeaveUnderWay& leave) { return leave.node == node; });
    return found != leaves.end() ? &*found : nullptr;
}

// Handlers' own leaves nest inside this one, each gone again before it.
class LeaveScope
{
public:
    explicit LeaveScope(const Instance* node) { leavesUnderWay().push_back({node, std::nullopt}); }
    LeaveScope(const LeaveScope&) = delete;
    LeaveScope& operator=(const LeaveScope&) = delete;
    ~LeaveScope() { leavesUnderWay().pop_back(); }
    std::optional<Scene*> requested() const { return leavesUnderWay().back().requested; }
};
}

void Instance::setScene(Scene* target)
{
    if (LeaveUnderWay* leave = leaveOf(this))
    {
        leave->requested = target;
        return;
    }
    if (target == m_pScene)
        return;
    if (m_pScene != nullptr)
    {
        const LeaveScope leave(this);
        exitScene();
        target = leave.requested().value_or(target);
    }
    m_pScene = target;
    if (target == nullptr)
        return;
    enterScene();
    if (m_pParent == nullptr || m_pParent->m_bReady)
        propagateReady();
}

// The walks read the child count again after every child: handlers may add children, and
// those are reached in the same walk.
void Instance::enterScene()
{
    if (m_pParent != nullptr)
        m_pScene = m_pParent->m_pScene;
    m_bInScene = true;
    notification(1, false);
    emitSignal(Signals::enter_scene);
    for (std::size_t i = 0; i < m_children.size(); ++i)
    {
        if (!m_children[i]->m_bInScene)
            m_children[i]->enterScene();
    }
}

void Instance::exitScene()
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->exitScene();
    notification(2, true);
    emitSignal(Signals::on_exit_scene);
    m_bInScene = false;
    m_bReady = false;
    m_pScene = nullptr;
}

void Instance::propagateReady()
{
    m_bReady = true;
    notification(19, false);
    emitSignal(Signals::ready);
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->propagateReady();
}

void Instance::handleNotification(std::int32_t code)
{
    // Timed only where there is work: every move of every node passes here twice. The work
    // stays out of line, so that those passes save no registers for it.
    if (code == 1)
        [this]() __attribute__((noinline, cold)) {
            ZEPH_PROFILE_NAMED("QUADRON::Instance::handleNotification");
            if (!m_bInScene)
                return;
            // Groups joined outside a scene are registered now; the entry keeps its null record.
            NameList pending;
            for (const auto& [name, entry] : m_groups)
            {
                if (entry.sceneGroup == nullptr)
                    pending.push_back(name);
            }
            for (const ZEPH::String& name : pending)
                m_pScene->addToGroup(name, this);
        }();
    else if (code == 2)
        [this]() __attribute__((noinline, cold)) {
            ZEPH_PROFILE_NAMED("QUADRON::Instance::handleNotification");
            // A node listed in a scene it left would be notified after its deletion.
            disableAllTicks();
            if (m_bInScene)
            {
                for (const auto& entry : m_groups)
                    m_pScene->removeFromGroup(entry.first, this);
            }
            // Persistent groups are dropped too: membership never outlives the scene.
            m_groups.clear();
            if (m_pScene != nullptr)
                m_pScene->onInstanceLeave(this);
        }();
}

void Instance::addToGroup(const ZEPH::String& name, bool persistent)
{
    if (m_groups.count(name) != 0)
        return;
    GroupEntry entry;
    entry.sceneGroup = m_pScene != nullptr ? m_pScene->addToGroup(name, this) : nullptr;
    entry.persistent = persistent;
    m_groups.emplace(name, entry);
}

void Instance::removeFromGroup(const ZEPH::String& name)
{
    const auto found = m_groups.find(name);
    if (found == m_groups.end())
        return;
    if (m_pScene != nullptr)
        m_pScene->removeFromGroup(name, this);
    m_groups.erase(found);
}

Instance::GroupInfoList Instance::getGroupsInfo() const
{
    GroupInfoList groups;
    for (const auto& [name, entry] : m_groups)
        groups.push_back(GroupInfo{name, entry.persistent});
    return groups;
}

Instance::NameList Instance::getGroupsName() const
{
    NameList names;
    for (const auto& entry : m_groups)
        names.push_back(entry.first);
    return names;
}

std::int32_t Instance::getPersistentGroupCount() const
{
    std::int32_t count = 0;
    for (const auto& entry : m_groups)
        count += entry.second.persistent ? 1 : 0;
    return count;
}
}
