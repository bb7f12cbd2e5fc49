#pragma once

namespace QUADRON
{
// Adds the script class "Entity" under "Object" with its static configuration functions to
// every new script state; later calls do nothing.
void registerEntityScriptClass();
}
