#pragma once

#include "engine/memory/String.h"

#include <functional>

namespace QUADRON
{
class AutoStaticBatch;
class Instance;

// The automatic batching's steps around the editor's save. The batching plugs its own members
// in as it gains them; until then a step does nothing.
struct AutoStaticBatchSaveSteps
{
    std::function<void(AutoStaticBatch&)> clearAll;
    // The subtree of the root, with the editor flag.
    std::function<void(AutoStaticBatch&, Instance& root, bool editor)> addSubtree;
    std::function<void(AutoStaticBatch&)> rebuildBatches;
    std::function<void(AutoStaticBatch&)> refreshBatches;
};

void setAutoStaticBatchSaveSteps(AutoStaticBatchSaveSteps steps);

// Installs the terrain's engine save callback: the automatic batching rebuilt over the scene,
// the scene's batches collected and every batch file written, then the batch of every shape of
// the scene, depth-first (a node before its children, the root left out).
void installTerrainEngineSave();
}
