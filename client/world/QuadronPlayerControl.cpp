#include "client/entity/DynamicPlayerControl.h"
#include "client/entity/EntityClient.h"
#include "client/entity/PlayerControl.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"

namespace QUADRON
{
void Quadron::attachPlayerControl(EntityClientMainPlayer& created)
{
    const std::int32_t mode = created.getMoveNodeMode();
    const bool dynamic = mode == 1 || mode == 2;
    if (dynamic != (dynamic_cast<DynamicPlayerControl*>(playerControl) != nullptr))
    {
        // One control at a time: the view and the camera read it through this member.
        playerControl->attach(nullptr);
        delete playerControl;
        playerControl = dynamic ? static_cast<ControlBase*>(new DynamicPlayerControl())
                                : static_cast<ControlBase*>(new PlayerControl());
    }
    playerControl->attach(mode >= 0 && mode <= 2 ? &created : nullptr);
    // The editor's player is not moved by the input.
    playerControl->setEnable(!world->checkEditor(-1));
}
}
