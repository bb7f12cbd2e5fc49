#include "logic/nodes/EffectNode.h"
#include "logic/nodes/EffectNodeEffects.h"
#include "tests/logic/nodes/IdleEffects.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The effect nodes' render tick over 2,000 listed nodes whose effects do nothing, against a plain
// loop over the same nodes making the same distance test and the same calls.
namespace
{
constexpr std::size_t kNodes = 2000;

// Effects that do nothing, advanced and drawn out of line as the engine's are.
class IdleEffects : public NodesTest::IdleEffects
{
public:
    [[gnu::noinline]] void update(ZEPH::EffectSystem*, std::int32_t milliseconds) override
    {
        benchmark::DoNotOptimize(milliseconds);
    }
    [[gnu::noinline]] void updateRenderData(ZEPH::EffectSystem* effect) override { benchmark::DoNotOptimize(effect); }
};

// Half the nodes within the default distance of the camera at the origin.
ZEPH::Vector3 positionOf(std::size_t i) { return ZEPH::Vector3(float(i % 100), float(i % 7), float(i % 13)); }

// The listed nodes, made the way a script makes them.
std::vector<QUADRON::EffectNode*> makeNodes()
{
    QUADRON::EffectNode::registerClass();
    std::vector<QUADRON::EffectNode*> nodes;
    for (std::size_t i = 0; i < kNodes; ++i)
    {
        auto* node = new QUADRON::EffectNode;
        node->setPosition(positionOf(i));
        node->load("idle.effect");
        node->start();
        nodes.push_back(node);
    }
    return nodes;
}

void deleteNodes(const std::vector<QUADRON::EffectNode*>& nodes)
{
    for (QUADRON::EffectNode* node : nodes)
    {
        node->markRemoved();
        delete node;
    }
}

void renderTick(benchmark::State& state)
{
    IdleEffects effects;
    QUADRON::EffectNodeEffects::install(&effects);
    const std::vector<QUADRON::EffectNode*> nodes = makeNodes();
    for (auto _ : state)
        QUADRON::EffectNode::RenderTick(0.0166f);
    deleteNodes(nodes);
    QUADRON::EffectNodeEffects::install(nullptr);
}

// The same nodes in a vector of their own, walked by hand.
void renderTickReference(benchmark::State& state)
{
    IdleEffects effects;
    QUADRON::EffectNodeEffects::install(&effects);
    // Through the installed one, as the nodes call it.
    QUADRON::EffectNodeEffects& calls = QUADRON::EffectNodeEffects::get();
    const std::vector<QUADRON::EffectNode*> nodes = makeNodes();
    for (auto _ : state)
    {
        const auto milliseconds = static_cast<std::int32_t>(0.0166f * 1000.0);
        const ZEPH::Vector3 camera = calls.cameraPosition();
        const float defaultDistance = calls.defaultViewDistance();
        for (QUADRON::EffectNode* node : nodes)
        {
            ZEPH::EffectSystem* effect = node->getEffect();
            calls.update(effect, milliseconds);
            const float limit = node->getMaxViewDistance() >= 0.0f ? node->getMaxViewDistance() : defaultDistance;
            if ((node->getPosition() - camera).length() <= limit)
                calls.updateRenderData(effect);
        }
    }
    deleteNodes(nodes);
    QUADRON::EffectNodeEffects::install(nullptr);
}

BENCHMARK(renderTickReference)->Name("EffectNodeRenderTick2000/reference");
BENCHMARK(renderTick)->Name("EffectNodeRenderTick2000/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Effect node render tick / plain loop", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
