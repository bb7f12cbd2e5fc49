/*
 * Keeps the installed query in one atomic pointer, so threads can read it while another replaces
 * it.
 */
#include "logic/voxel/VoxelEditingMode.h"

#include <atomic>

namespace QUADRON
{
namespace
{
std::atomic<VoxelEditingModeQuery> g_editingModeQuery{nullptr};
}

void setVoxelEditingModeQuery(VoxelEditingModeQuery query)
{
    g_editingModeQuery.store(query, std::memory_order_release);
}

bool isVoxelEditingMode()
{
    // Loaded once, so the pointer tested is the one called.
    VoxelEditingModeQuery query = g_editingModeQuery.load(std::memory_order_acquire);
    return query != nullptr && query();
}
}
