#pragma once

namespace QUADRON
{
// Registers the class "Entity" under "Object" (not creatable) and adds its script class to
// every new script state: its properties as field accessors, its methods as closures over the
// entity's operations and the static configuration functions. Later calls do nothing.
void registerEntityScriptClass();
}
