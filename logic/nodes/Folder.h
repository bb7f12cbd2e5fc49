#pragma once

#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"

namespace QUADRON
{
// Groups other instances under it in the tree and does nothing else.
class Folder : public Instance
{
public:
    Folder() = default;

    // Declares the class "Folder" (after Instance), its script class and creator once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    // On entering a scene the scene's node-entered hook hears of the folder.
    void notification(std::int32_t code, bool reversed) override;
};
}
