#pragma once

#include "tests/engine/effect/EffectTestKinds.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// A layer kind of the effect-system tests: one key frame of the given duration (-1: for ever),
// its textures ready once told so, every update delta recorded, and a count of live layers.
class TimedLayer : public RecordingLayer
{
public:
    explicit TimedLayer(std::int32_t duration = 100, std::int32_t type = 1) : RecordingLayer(type)
    {
        ::addKeyFrame(*this, 0, 0, duration);
        ++live;
    }
    ~TimedLayer() override { --live; }

    // On the stream thread; a delay keeps the worker inside the event most of the time.
    bool loadRes() override
    {
        ++loads;
        if (onLoad)
            onLoad();
        if (const int delay = loadDelayMs.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        return ready.load();
    }
    bool isMaterialReady() override { return ready.load(); }
    bool prepare() override
    {
        m_bPrepared = true;
        return true;
    }
    // Only the effect's calls: the base's own nested steps are not recorded.
    void _updateRenderQueue() override { ++drawn; }
    std::int32_t update(std::int32_t delta) override
    {
        if (m_bInUpdate)
            return EffectLayer::update(delta);
        deltas.push_back(delta);
        m_bInUpdate = true;
        const std::int32_t alive = EffectLayer::update(delta);
        m_bInUpdate = false;
        return alive;
    }
    void copyAttributesTo(ZEPH::EffectParticle* target) const override
    {
        EffectLayer::copyAttributesTo(target);
    }

    // The factory's maker of the tests' code 2.
    static ZEPH::EffectLayer* make() { return new TimedLayer(100, 2); }

    std::atomic<bool> ready{true};
    std::atomic<int> loads{0};
    std::atomic<int> loadDelayMs{0};
    std::function<void()> onLoad;
    std::vector<std::int32_t> deltas;
    int drawn = 0;
    static inline std::atomic<int> live{0};

private:
    bool m_bInUpdate = false;
};
