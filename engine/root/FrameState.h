#pragma once

#include <cstdint>

namespace ZEPH
{
// The per-frame state that the client's render tick reports, the debug overlay shows and scripts
// read from a copy. The counters that come in pairs keep a first and a second count.
struct FrameState
{
    std::uint32_t textureSizeInBytes = 0;
    std::uint32_t vertexSize = 0;
    std::uint32_t drawCalls = 0;
    std::uint32_t lockTimes = 0;
    // Frames per second of the last frame alone.
    float instantFPS = 0.0f;
    std::uint32_t vertexNum = 0;
    std::uint32_t triangleNum = 0;
    std::uint32_t actorNum[2] = {0, 0};
    std::uint32_t actorNumHighRender = 0;
    std::uint32_t actorBoneNum = 0;
    std::uint32_t globalObjectNum[2] = {0, 0};
    std::uint32_t staticObjectNum = 0;
    std::uint32_t switchShaderTimes = 0;

    // A zero or negative duration counts as one nanosecond.
    void setFrameTime(float seconds) { instantFPS = 1.0f / (seconds > 0.000000001f ? seconds : 0.000000001f); }

    std::uint32_t getTextureSizeInBytes() const { return textureSizeInBytes; }
    std::uint32_t getVertexSize() const { return vertexSize; }
    std::uint32_t getVertexNum() const { return vertexNum; }
    std::uint32_t getDrawCalls() const { return drawCalls; }
    std::uint32_t getLockTimes() const { return lockTimes; }
    std::uint32_t getTriangleNum() const { return triangleNum; }
    std::uint32_t getActorBoneNum() const { return actorBoneNum; }
    std::uint32_t getActorNumHighRender() const { return actorNumHighRender; }
    std::uint32_t getStaticObjectNum() const { return staticObjectNum; }
    std::uint32_t getSwitchShaderTimes() const { return switchShaderTimes; }
    float getFps() const { return instantFPS; }
    std::uint32_t getActorNum(bool first) const { return actorNum[first ? 0 : 1]; }
    std::uint32_t getGlobalObjectNum(bool first) const { return globalObjectNum[first ? 0 : 1]; }
};
}
