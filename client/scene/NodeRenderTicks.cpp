/*
 * Keeps one callable per slot in a single static table, which install writes and runAll walks. A
 * later install into the same slot replaces the earlier tick, and the next runAll picks it up.
 */
#include "client/scene/NodeRenderTicks.h"

#include "engine/debug/SwitchableProfiler.h"

namespace QUADRON
{
std::array<NodeRenderTicks::Tick, NodeRenderTicks::SlotCount>& NodeRenderTicks::ticks()
{
    // Built on the first call, so an install during another file's static initialisation still
    // finds a constructed table.
    static std::array<Tick, SlotCount> s_ticks;
    return s_ticks;
}

const char* NodeRenderTicks::label(Slot slot)
{
    static constexpr std::array<const char*, SlotCount> labels = {
        "(GT-RW)EffectNode::RenderTick",   "(GT-RW)ActorNode::RenderTick", "(GT-RW)LineRenderer::RenderTick",
        nullptr,                           "(GT-RW)Bullet::RenderTick",    "(GT-RW)Bullet::RayCastNotify",
        "(GT-RW)PlaneNode::RenderTick",    nullptr,
    };
    // SlotCount and anything above it give null instead of reading past the array.
    return slot < SlotCount ? labels[slot] : nullptr;
}

void NodeRenderTicks::runAll(float frameTime)
{
    for (std::size_t i = 0; i < SlotCount; ++i)
    {
        const Tick& tick = ticks()[i];
        if (!tick)
            continue;
        // The labelled tick is called inside this block so that its profiler scope encloses it.
        if (const char* name = label(static_cast<Slot>(i)))
        {
            ZEPH_PROFILE_NAMED(name);
            tick(frameTime);
        }
        else
        {
            tick(frameTime);
        }
    }
}
}
