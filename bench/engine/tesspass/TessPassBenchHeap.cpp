// The C heap set as the engine's start-up sets it for the game, before any row runs: with the C
// library's own thresholds, which move with the blocks freed so far, a row met whatever heap the
// rows before it left (the split upload's driver stores went back to the system at each free and
// faulted in again on some runs, not on others).
#include "engine/memory/EngineMemory.h"

namespace
{
[[maybe_unused]] const bool g_heapAsTheEngineStartsIt = (ZEPH::configureProcessHeap(), true);
}
