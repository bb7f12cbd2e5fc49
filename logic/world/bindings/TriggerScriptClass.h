#pragma once

namespace QUADRON
{
// Adds the script class "Trigger" with its static "GetTypes" to every new script state; later
// calls do nothing.
void registerTriggerScriptClass();
}
