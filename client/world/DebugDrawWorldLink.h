#pragma once

namespace QUADRON
{
// Tells the debug drawing where the shown map, its client scene, the editor aids and the world's
// scripts are, and registers its script class.
void installDebugDrawWorldLink();
}
