#pragma once

#include "engine/effect/EffectController.h"
#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectLayer.h"

#include <string>
#include <vector>

// A layer kind of the tests: draws nothing and records what the base calls on it.
class RecordingLayer : public ZEPH::EffectLayer
{
public:
    explicit RecordingLayer(std::int32_t type = 1) { m_nType = type; }

    void _updateRenderQueue() override {}
    void mergeBoundingBox(ZEPH::Box&) override {}
    void onKeyFramesEnd() override { ++playsEnded; }

    int playsEnded = 0;
};

// A controller kind of the tests, with a type code no built kind has (so clones of it fail). A mover pushes the record along +X by the key frame's time in
// ms; any other controller sets the scale to 1 + time / 1000. Every call lands in the log.
class StubController : public ZEPH::EffectController
{
public:
    static constexpr std::int32_t kStubType = 15;

    StubController(std::int32_t order, bool moves, std::vector<std::string>* log = nullptr, std::string tag = "")
        : EffectController(kStubType, order), m_bMoves(moves), m_pLog(log), m_strTag(std::move(tag))
    {
    }

    void getPropertyList(ZEPH::StringVector&) const override {}
    bool getPropertyType(const ZEPH::String&, int&) const override { return false; }
    bool getPropertyValue(const ZEPH::String&, ZEPH::String&) const override { return false; }
    bool setPropertyValue(const ZEPH::String&, const ZEPH::String&) override { return false; }
    void importData(ZEPH::DataStream&, std::uint32_t) override {}
    void exportData(ZEPH::DataStream&, std::uint32_t) const override {}

    void controlLayer(std::int32_t elapsed, ZEPH::EffectLayer* layer) override
    {
        lastTime = elapsed;
        if (m_bMoves)
            layer->m_vPosition.x += static_cast<float>(elapsed);
        else
            layer->m_fScale = 1.0f + static_cast<float>(elapsed) * 0.001f;
        note("layer");
    }
    void controlParticle(std::int32_t age, ZEPH::EffectParticle* particle, ZEPH::EffectLayer*,
                         ZEPH::EffectSystem*) override
    {
        particle->m_fScale = static_cast<float>(age);
        note("particle");
    }
    void reset(ZEPH::EffectParticle*, ZEPH::EffectLayer*) override { note("reset"); }
    int getControllerCategory() const override { return m_nCategory; }
    void copyAttributesTo(ZEPH::EffectController*) const override {}
    bool affectsPosition() const override { return m_bMoves; }

    void setCategory(int category) { m_nCategory = category; }
    const std::string& tag() const { return m_strTag; }

    // The time of the last controlLayer call; -1 before any.
    std::int32_t lastTime = -1;

private:
    void note(const char* what)
    {
        if (m_pLog != nullptr)
            m_pLog->push_back(m_strTag + ":" + what);
    }

    bool m_bMoves;
    std::vector<std::string>* m_pLog;
    std::string m_strTag;
    int m_nCategory = 1;
};

// A key frame of the given mode, begin time and duration, owned by the layer.
inline ZEPH::EffectKeyFrame* addKeyFrame(ZEPH::EffectLayer& layer, std::int32_t mode, std::int32_t beginTime,
                                         std::int32_t duration)
{
    auto* keyFrame = new ZEPH::EffectKeyFrame();
    keyFrame->m_nMode = mode;
    keyFrame->m_nBeginTime = beginTime;
    keyFrame->m_nDuration = duration;
    layer.addKeyFrame(keyFrame);
    return keyFrame;
}
