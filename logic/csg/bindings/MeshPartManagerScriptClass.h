#pragma once

namespace QUADRON
{
// Registers the script class "MeshPartManager" (once).
void registerMeshPartManagerScriptClass();
}
