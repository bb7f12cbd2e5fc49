/*
 * Creates logic scenes for maps, giving each the next scene id and handing its ownership to
 * recordScene.
 */
#include "client/world/SceneManagerClient.h"

#include "logic/instance/Scene.h"

namespace QUADRON
{
SceneManagerClient::SceneManagerClient(World* world)
    : SceneManager(world)
{
}

Scene* SceneManagerClient::createScene(MapInstance* map)
{
    return recordScene(std::make_unique<Scene>(takeNextSceneId(), map, getWorld()));
}

Scene* SceneManagerClient::getOrCreateScene(MapInstance* map)
{
    // A map that already has a scene gets that one back.
    if (Scene* scene = findSceneOfMap(map))
        return scene;
    return createScene(map);
}
}
