#pragma once

#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"

namespace QUADRON
{
// A holder of instances kept outside every scene: it never enters one, so what hangs under it
// hears no scene notifications until it is moved under an instance of a scene. The scene
// manager owns one.
class PartStorage : public Instance
{
public:
    PartStorage() = default;

    // Declares the class "PartStorage" (after Instance), its script class and creator once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
};
}
