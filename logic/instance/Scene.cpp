#include "logic/instance/Scene.h"

#include "logic/instance/Instance.h"

#include <algorithm>

namespace QUADRON
{
Scene::Scene(std::uint64_t id, MapInstance* map, World* world)
    : m_pWorld(world)
    , m_nId(id)
    , m_pMap(map)
{
}

Scene::Group* Scene::addToGroup(const ZEPH::String& name, Instance* instance)
{
    Group& group = m_groups[name];
    if (std::find(group.members.begin(), group.members.end(), instance) == group.members.end())
        group.members.push_back(instance);
    group.changed = true;
    return &group;
}

void Scene::removeFromGroup(const ZEPH::String& name, Instance* instance)
{
    const auto found = m_groups.find(name);
    if (found == m_groups.end())
        return;
    auto& members = found->second.members;
    const auto member = std::find(members.begin(), members.end(), instance);
    if (member == members.end())
        return;
    members.erase(member);
    found->second.changed = true;
    if (members.empty())
        m_groups.erase(found);
}

const Scene::Group* Scene::findGroup(const ZEPH::String& name) const
{
    const auto found = m_groups.find(name);
    return found == m_groups.end() ? nullptr : &found->second;
}

Scene::NodeList Scene::getNodesInGroup(const ZEPH::String& name) const
{
    const Group* group = findGroup(name);
    return group != nullptr ? group->members : NodeList();
}

void Scene::markGroupChanged(const ZEPH::String& name)
{
    const auto found = m_groups.find(name);
    if (found != m_groups.end())
        found->second.changed = true;
}

void Scene::notifyGroupNodes(const ZEPH::String& name, std::int32_t code)
{
    const NodeList members = getNodesInGroup(name);
    for (Instance* node : members)
        node->notification(code, false);
}

void Scene::registerTick(std::int32_t group, Instance* node)
{
    if (group < 0 || group >= CanTick::TickGroupCount || node->m_tickIndices[group] != -1)
        return;
    node->m_tickIndices[group] = static_cast<std::int32_t>(m_tickLists[group].size());
    m_tickLists[group].push_back(node);
}

void Scene::unregisterTick(std::int32_t group, Instance* node)
{
    if (group < 0 || group >= CanTick::TickGroupCount)
        return;
    NodeList& list = m_tickLists[group];
    const std::int32_t index = node->m_tickIndices[group];
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || list[static_cast<std::size_t>(index)] != node)
        return;
    Instance* last = list.back();
    list[static_cast<std::size_t>(index)] = last;
    last->m_tickIndices[group] = index;
    list.pop_back();
    node->m_tickIndices[group] = -1;
}

void Scene::notifyTickList(std::int32_t group)
{
    // A node may unregister itself while notified: walk a copy.
    const NodeList nodes = m_tickLists[group];
    for (Instance* node : nodes)
        node->notification(kTickNotificationBase + group, false);
}

void Scene::tick(std::uint32_t /*elapsedMs*/) { notifyTickList(0); }

void Scene::lateTick() { notifyTickList(1); }
}
