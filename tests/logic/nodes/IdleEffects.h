#pragma once

#include "logic/nodes/EffectNodeEffects.h"

namespace NodesTest
{
// Effects that do nothing: every node's effect is the same token, never dereferenced. Tests and
// benchmarks override what they watch.
class IdleEffects : public QUADRON::EffectNodeEffects
{
public:
    bool hasManager() const override { return true; }
    ZEPH::EffectSystem* create(const ZEPH::String&, const ZEPH::String&) override
    {
        return reinterpret_cast<ZEPH::EffectSystem*>(&m_token);
    }
    void destroy(ZEPH::EffectSystem*) override {}
    void setup(ZEPH::EffectSystem*, ZEPH::SceneNode*) override {}
    void start(ZEPH::EffectSystem*) override {}
    void stop(ZEPH::EffectSystem*, bool) override {}
    void pause(ZEPH::EffectSystem*) override {}
    void resume(ZEPH::EffectSystem*) override {}
    void update(ZEPH::EffectSystem*, std::int32_t) override {}
    void updateRenderData(ZEPH::EffectSystem*) override {}
    ZEPH::Vector3 cameraPosition() override { return ZEPH::Vector3(0.0f, 0.0f, 0.0f); }
    float defaultViewDistance() override { return 50.0f; }

private:
    char m_token = 0;
};
}
