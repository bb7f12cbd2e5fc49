/*
 * Gives the debug-graph twins null-tolerant access to the running world and to drawable
 * primitives. Scene look-ups go from the world to its scene manager to the current scene, and a
 * missing or differently typed link gives null instead of a crash. Primitives are made and drawn
 * through one shared manager, fetched anew on each call, so nothing is cached here.
 */
#include "client/part/physical/PhysicalTwin.h"

#include "client/scene/SceneClient.h"
#include "client/scene/SceneManagerClient.h"
#include "engine/primitive/PrimitiveRenderable.h"
#include "engine/primitive/PrimitiveRenderableManager.h"
#include "engine/rendercore/Material.h"
#include "logic/world/BasePart.h"
#include "logic/world/World.h"

namespace QUADRON::PhysicalTwin
{
SceneManagerClient* sceneManager()
{
    World* world = World::get();
    // The cast gives null both for a world without a scene manager and for a manager of another
    // kind.
    return world != nullptr ? dynamic_cast<SceneManagerClient*>(world->getSceneManager()) : nullptr;
}

SceneClient* currentScene()
{
    SceneManagerClient* manager = sceneManager();
    return manager != nullptr ? manager->getCurScene() : nullptr;
}

SceneClient* sceneOf(const Instance& instance) { return dynamic_cast<SceneClient*>(instance.getScene()); }

BasePart* partById(std::int64_t id)
{
    if (id == 0)
        return nullptr;
    Instance* instance = Instance::getByInstanceId(id);
    // An instance marked removed can still be found by its id, so the mark is tested before the
    // conversion to a part.
    return instance != nullptr && !instance->getRemoved() ? BasePart::fromInstance(instance) : nullptr;
}

ZEPH::PrimitiveRenderable* createPrimitive(std::int32_t kind, float r, float g, float b, const char* texture)
{
    ZEPH::PrimitiveRenderableManager* manager = ZEPH::PrimitiveRenderableManager::Instance();
    ZEPH::PrimitiveRenderable* primitive = manager != nullptr ? manager->create(kind) : nullptr;
    if (primitive == nullptr)
        return nullptr;
    primitive->objectColor = ZEPH::Vector3(r, g, b);
    // The colour is set even when the primitive has no material; only the texture is then skipped.
    if (texture != nullptr && primitive->getMaterial() != nullptr)
        primitive->getMaterial()->activeTexture(0, texture);
    return primitive;
}

void drawPrimitive(ZEPH::PrimitiveRenderable* primitive, const ZEPH::Vector3& position, const ZEPH::Vector3& direction)
{
    if (ZEPH::PrimitiveRenderableManager* manager = ZEPH::PrimitiveRenderableManager::Instance())
        manager->renderOriented(primitive, position, direction);
}
}
