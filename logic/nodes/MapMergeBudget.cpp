/*
 * Keeps one merge budget per scene and reports refused operations as a single count instead of one
 * line each.
 */
#include "logic/nodes/MapMergeBudget.h"

#include "engine/log/Log.h"
#include "logic/instance/Scene.h"

#include <memory>

namespace QUADRON
{
namespace
{
// The scene's key for its budget.
const char g_mapMergeBudgetKey = 0;
}

MapMergeBudget::~MapMergeBudget() { logRefused(); }

MapMergeBudget& MapMergeBudget::of(Scene& scene, std::uint64_t steps)
{
    // The key's address identifies the entry, not its value. The key is local to this file and
    // only this function stores under it, so the cast holds.
    if (SceneTickBatch* kept = scene.findTickBatch(&g_mapMergeBudgetKey))
        return static_cast<MapMergeBudget&>(*kept);
    return static_cast<MapMergeBudget&>(
        scene.keepTickBatch(&g_mapMergeBudgetKey, std::make_unique<MapMergeBudget>(steps)));
}

void MapMergeBudget::logRefused()
{
    if (m_nRefused == 0)
        return;
    ZEPH_LOG_ERROR("%zu saved part operations loaded with an empty brush: the map's CSG merge budget of %llu "
                   "steps is spent",
                   m_nRefused, static_cast<unsigned long long>(m_budget.limit()));
    m_nRefused = 0;
}
}
