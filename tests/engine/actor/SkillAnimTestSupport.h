#pragma once

#include "engine/actor/SkillAnimActor.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// An animation of a given length and frame count, loaded, whose frames split the length evenly.
class FixedAnimation : public ZEPH::Animation
{
public:
    FixedAnimation(const ZEPH::String& name, std::uint32_t length, std::uint32_t frames)
        : Animation(name, Manual), m_nLength(length), m_nFrames(frames)
    {
        setState(Loaded);
    }
    std::uint32_t getLength() const override { return m_nLength; }
    std::uint32_t getFrameCount() const override { return m_nFrames; }
    std::int32_t getFrameIndex(std::uint32_t ms) const override
    {
        if (m_nFrames == 0 || m_nLength == 0)
            return 0;
        const std::uint64_t frame = std::uint64_t(ms) * m_nFrames / m_nLength;
        return static_cast<std::int32_t>(std::min<std::uint64_t>(frame, m_nFrames - 1));
    }

private:
    std::uint32_t m_nLength;
    std::uint32_t m_nFrames;
};

// Put in the animation manager, which owns it from then on.
inline FixedAnimation* addFixedAnimation(const char* name, std::uint32_t length, std::uint32_t frames)
{
    auto* animation = new FixedAnimation(name, length, frames);
    ZEPH::AnimManager::Instance()->addResource(name, animation);
    return animation;
}

// Keeps what it is told to show instead of posing anything.
class RecordingBlender : public ZEPH::AnimBlender
{
public:
    struct Upper
    {
        ZEPH::AnimState* state = nullptr;
        bool loop = false;
        float value = 0.0f;
        std::vector<std::int32_t> bones;
    };

    RecordingBlender() : AnimBlender(nullptr) {}

    bool setAnimState(ZEPH::AnimState* state, std::uint32_t blendMs, bool) override
    {
        played.emplace_back(state, blendMs);
        return true;
    }
    bool setUpperAnimState(ZEPH::AnimState* state, bool loop, float value, BoneIndexList& bones) override
    {
        upper = {state, loop, value, std::vector<std::int32_t>(bones.begin(), bones.end())};
        bones.clear();
        ++upperCalls;
        return true;
    }
    void setWrapToFirst(bool wrap) override { wraps.push_back(wrap); }

    std::vector<std::pair<ZEPH::AnimState*, std::uint32_t>> played;
    std::vector<bool> wraps;
    Upper upper;
    int upperCalls = 0;
};

// Plays backwards and holds frame windows when told to; keeps every scale it is given.
class RecordingActor : public ZEPH::SkillAnimActor
{
public:
    bool IsAnimRewind() const override { return rewind; }
    bool GetSkillFrameWindow(const ZEPH::String& skillName, std::int32_t& first, std::int32_t& last) const override
    {
        const auto found = windows.find(skillName);
        if (found == windows.end())
            return false;
        first = found->second.first;
        last = found->second.second;
        return true;
    }
    void SetTemplateScale(const ZEPH::Vector3& scale) override { scales.push_back(scale.x); }

    bool rewind = false;
    std::map<ZEPH::String, std::pair<std::int32_t, std::int32_t>> windows;
    std::vector<float> scales;
};
