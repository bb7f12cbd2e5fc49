#pragma once

#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"

namespace QUADRON
{
// The root of a map's instance tree: a plain instance that the map's scene makes and owns.
class Workspace : public Instance
{
public:
    Workspace() = default;

    // Declares the class "Workspace" (after Instance) and its script class once per process.
    // Not creatable by name: a scene's root comes only with its scene.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
};
}
