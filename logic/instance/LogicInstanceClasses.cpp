#include "logic/instance/LogicInstanceClasses.h"

#include "logic/instance/Instance.h"
#include "logic/instance/Workspace.h"

namespace QUADRON
{
void registerLogicInstanceClasses()
{
    // Each registrar runs its parent's first; the classes derived from Instance join this
    // list as they are built.
    Instance::registerClass();
    Workspace::registerClass();
}
}
