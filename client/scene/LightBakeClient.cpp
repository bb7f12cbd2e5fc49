#include "client/scene/LightBakeClient.h"

#include "client/scene/RenderableBase.h"
#include "engine/log/Log.h"
#include "engine/render/LightBakeManager.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/instance/SceneWorldLink.h"
#include "logic/instance/Workspace.h"
#include "logic/world/BasePart.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace QUADRON
{
namespace
{
struct BakeClass
{
    ZEPH::StringName name;
    LightBakeClient::TargetOf targetOf;
    std::size_t rank;
};

std::vector<BakeClass>& bakeClasses()
{
    static std::vector<BakeClass> s_classes;
    return s_classes;
}

std::size_t rankOf(const ZEPH::StringName& name)
{
    const auto& order = LightBakeClient::ClassOrder;
    const auto found = std::find_if(std::begin(order), std::end(order),
                                    [&name](const char* listed) { return name.str() == listed; });
    return static_cast<std::size_t>(found - std::begin(order));
}

// The maker of each instance type met, or null, found once by the class checks: a bake step
// asks every instance of the world each frame, and the checks cost a virtual call and a walk of
// the type's keys for every class asked. Keyed by the pooled name's text, which a type's name
// holds for the whole run.
std::unordered_map<const ZEPH::String*, LightBakeClient::TargetOf>& typeTargets()
{
    static std::unordered_map<const ZEPH::String*, LightBakeClient::TargetOf> s_targets;
    return s_targets;
}

// The target of the first class the instance is of; an empty one for any other instance.
LightBakeClient::BakeTarget targetOf(Instance& instance)
{
    const auto [found, added] = typeTargets().try_emplace(&instance.getTypeName().str(), nullptr);
    if (added)
        for (const BakeClass& entry : bakeClasses())
            if (instance.isKindOf(entry.name))
            {
                found->second = entry.targetOf;
                break;
            }
    return found->second != nullptr ? found->second(instance) : LightBakeClient::BakeTarget{};
}

void collectTarget(Instance& instance, ZEPH::LightBakeManager& manager)
{
    const LightBakeClient::BakeTarget target = targetOf(instance);
    if (target.drawable == nullptr || target.part == nullptr)
        return;
    target.drawable->renderBake();
    manager.updateBounds(static_cast<std::uint64_t>(target.part->getTemplateInstanceId()),
                         target.part->getWorldAABB(false));
}

// The descendants in the order of Instance::getDescendants (each child's subtree, then the
// child) without building that list: a bake step runs every frame over the whole world, and
// the list costs an allocation and a copy per level for every instance.
void collectDescendants(const Instance& parent, ZEPH::LightBakeManager& manager)
{
    for (Instance* child : parent.getAllChild())
    {
        if (child == nullptr)
            continue;
        collectDescendants(*child, manager);
        collectTarget(*child, manager);
    }
}
}

LightBakeClient::LightBakeClient() : m_source(&LightBakeClient::worldScenes) {}

void LightBakeClient::registerBakeClass(const ZEPH::StringName& className, TargetOf targetOf)
{
    std::vector<BakeClass>& classes = bakeClasses();
    if (targetOf == nullptr || std::any_of(classes.begin(), classes.end(),
                                           [&className](const BakeClass& entry) { return entry.name == className; }))
        return;
    const std::size_t rank = rankOf(className);
    const auto place = std::upper_bound(classes.begin(), classes.end(), rank,
                                        [](std::size_t value, const BakeClass& entry) { return value < entry.rank; });
    classes.insert(place, BakeClass{className, targetOf, rank});
    typeTargets().clear();
}

std::vector<Scene*> LightBakeClient::worldScenes()
{
    const World* world = Scene::currentWorld();
    const SceneWorldLink& link = Scene::getWorldLink();
    SceneManager* scenes = world != nullptr && link.sceneManager != nullptr ? link.sceneManager(*world) : nullptr;
    if (scenes == nullptr)
        return {};
    return scenes->getAllScene();
}

void LightBakeClient::collectBakeTargets()
{
    ZEPH::LightBakeManager* manager = ZEPH::LightBakeManager::Instance();
    if (manager == nullptr || !m_source)
        return;
    for (Scene* scene : m_source())
    {
        if (scene == nullptr || scene->getRoot() == nullptr)
            continue;
        collectDescendants(*scene->getRoot(), *manager);
    }
}
}
