#pragma once

#include "logic/csg/CSGMergeBudget.h"
#include "logic/instance/SceneTickBatch.h"

#include <cstddef>
#include <cstdint>

namespace QUADRON
{
class Scene;

// The work the saved part operations of one map may spend merging their children as they load,
// for as long as the map's scene lives. Each merge keeps a budget of its own as well, but how many
// operations a map saves is the file's choice, and each could hold the load for seconds. Past it a
// further saved operation loads with an empty brush; the next tick logs how many did.
// Main thread only.
class MapMergeBudget : public SceneTickBatch
{
public:
    // Three merges at their own limit (some 40-55 s of the optimised build). The largest plausible
    // model (2.5e8 steps) fits 120 times; the tests' and sample maps need a few thousand steps.
    static constexpr std::uint64_t DefaultSteps = 3 * CSGMergeBudget::DefaultSteps;

    explicit MapMergeBudget(std::uint64_t steps) : m_budget(steps) {}
    // Logs the operations refused since the last tick.
    ~MapMergeBudget() override;
    MapMergeBudget(const MapMergeBudget&) = delete;
    MapMergeBudget& operator=(const MapMergeBudget&) = delete;

    // The scene's; steps is the limit of one made now, when the scene has none yet.
    static MapMergeBudget& of(Scene& scene, std::uint64_t steps = DefaultSteps);

    // What every saved operation's merge takes from too.
    CSGMergeBudget& budget() { return m_budget; }
    bool isSpent() const { return m_budget.isExceeded(); }
    // A saved operation that loads with an empty brush, the budget being spent.
    void noteRefused() { ++m_nRefused; }

    void runTick() override { logRefused(); }

private:
    void logRefused();

    CSGMergeBudget m_budget;
    std::size_t m_nRefused = 0;
};
}
