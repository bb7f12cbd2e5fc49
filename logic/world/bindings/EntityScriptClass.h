#pragma once

namespace QUADRON
{
// Registers the class "Entity" under "Object" (not creatable) and adds its script class with
// the static configuration functions to every new script state; later calls do nothing.
void registerEntityScriptClass();
}
