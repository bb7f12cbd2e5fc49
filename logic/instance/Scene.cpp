#include "logic/instance/Scene.h"

#include <algorithm>

namespace QUADRON
{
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
}

const Scene::Group* Scene::findGroup(const ZEPH::String& name) const
{
    const auto found = m_groups.find(name);
    return found == m_groups.end() ? nullptr : &found->second;
}
}
