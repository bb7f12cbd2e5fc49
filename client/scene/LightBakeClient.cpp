#include "client/scene/LightBakeClient.h"

#include "engine/render/LightBakeManager.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/instance/SceneWorldLink.h"
#include "logic/instance/Workspace.h"
#include "logic/world/BasePart.h"

namespace QUADRON
{
namespace
{
void visitParts(Instance& instance, const LightBakeClient::PartVisitor& visit)
{
    if (instance.isKindOf(BasePart::staticTypeName()))
    {
        auto& part = static_cast<BasePart&>(instance);
        visit(static_cast<std::uint64_t>(part.getInstanceID()), part.getWorldAABB(false));
    }
    for (Instance* child : instance.getAllChild())
    {
        if (child != nullptr)
            visitParts(*child, visit);
    }
}
}

LightBakeClient::LightBakeClient() : m_source(&LightBakeClient::visitWorldParts) {}

void LightBakeClient::visitWorldParts(const PartVisitor& visit)
{
    const World* world = Scene::currentWorld();
    const SceneWorldLink& link = Scene::getWorldLink();
    SceneManager* scenes = world != nullptr && link.sceneManager != nullptr ? link.sceneManager(*world) : nullptr;
    if (scenes == nullptr)
        return;
    for (Scene* scene : scenes->getAllScene())
    {
        if (scene != nullptr && scene->getRoot() != nullptr)
            visitParts(*scene->getRoot(), visit);
    }
}

void LightBakeClient::reportPartBounds()
{
    ZEPH::LightBakeManager* manager = ZEPH::LightBakeManager::Instance();
    if (manager == nullptr || !m_source)
        return;
    m_source([manager](std::uint64_t id, const ZEPH::Box& box) { manager->updateBounds(id, box); });
}
}
