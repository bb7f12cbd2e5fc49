#pragma once

namespace QUADRON
{
// Installs the terrain's engine save callback: the game's automatic batching rebuilt over the
// scene for the save, the scene's batches collected and every batch file written, the batch of
// every shape of the scene, depth-first (a node before its children, the root left out), then
// the editor's batching rebuilt.
void installTerrainEngineSave();
}
