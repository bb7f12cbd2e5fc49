#pragma once

namespace QUADRON
{
// Run by every world as it goes, after its objects and before its maps and script state:
// process-wide state of the layers above (the root collide object) that must not outlive it.
void addWorldReleaseHook(void (*hook)());
}
