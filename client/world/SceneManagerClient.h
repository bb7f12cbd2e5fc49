#pragma once

#include "logic/instance/SceneManager.h"

namespace QUADRON
{
// The client's scene manager, in the logic scene manager's place in the client world. Until the
// client scene exists its scenes are logic scenes of the map.
class SceneManagerClient : public SceneManager
{
public:
    explicit SceneManagerClient(World* world);

    Scene* createScene(MapInstance* map) override;
    Scene* getOrCreateScene(MapInstance* map) override;
};
}
