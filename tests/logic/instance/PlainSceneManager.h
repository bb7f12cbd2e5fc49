#pragma once

#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"

#include <memory>

namespace InstanceTest
{
// The scene manager of a world without drawing: every map gets a plain logic scene.
class PlainSceneManager : public QUADRON::SceneManager
{
public:
    using SceneManager::SceneManager;

    QUADRON::Scene* createScene(QUADRON::MapInstance* map) override
    {
        return recordScene(std::make_unique<QUADRON::Scene>(takeNextSceneId(), map, getWorld()));
    }
    QUADRON::Scene* getOrCreateScene(QUADRON::MapInstance* map) override
    {
        if (QUADRON::Scene* scene = findSceneOfMap(map))
            return scene;
        return createScene(map);
    }
};
}
