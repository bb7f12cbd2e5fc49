#pragma once

#include <array>
#include <cstddef>
#include <functional>

namespace QUADRON
{
// The per-frame render work of the node kinds, run by the client scene manager after the scene
// in slot order. Each kind installs its static render tick here when it is built, so the scene
// manager links none of them; an empty slot is skipped. Main thread only.
class NodeRenderTicks
{
public:
    enum Slot : std::size_t
    {
        EffectNodes,
        ActorNodes,
        LineRenderers,
        WorldUINodes,
        BulletRender,
        BulletRayCastNotify,
        PlaneNodes,
        EntitySocketNodes,
        SlotCount,
    };

    using Tick = std::function<void(float frameTime)>;

    static void install(Slot slot, Tick tick) { ticks()[slot] = std::move(tick); }
    // Every installed tick in slot order, each in its profiler scope where it has a label.
    static void runAll(float frameTime);
    // Null for the kinds that open no scope of their own.
    static const char* label(Slot slot);

private:
    static std::array<Tick, SlotCount>& ticks();
};
}
