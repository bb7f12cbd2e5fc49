#pragma once

#include "engine/animation/AnimKeyFrame.h"
#include "engine/debug/ObjectStat.h"
#include "engine/memory/StlAllocator.h"
#include "engine/animation/StreamResource.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
// A skeletal animation read from an animation stream (layout in AnimationStream.cpp): one key
// frame per frame, in stream order. Key frames are read by blenders on the main and calc
// threads and must not change while the animation is in use.
class Animation : public StreamResource, public ObjectStat
{
public:
    static constexpr std::int32_t StatKind = 7;
    using KeyFrameList = std::vector<AABBKeyFrame*, SA<AABBKeyFrame*>>;

    Animation(const String& name, std::int32_t kind);
    ~Animation() override;

    std::uint64_t getMemorySize() const override;

    // Inserted after the last key frame whose time is not greater.
    virtual AABBKeyFrame* addKeyFrame(std::int32_t time);
    virtual void removeKeyFrame(std::uint32_t index);
    virtual void removeAllKeyFrames();
    virtual std::uint32_t getFrameCount() const { return m_nFrameCount; }
    virtual std::uint32_t getLength() const { return m_nLength; }
    virtual std::uint32_t getFps() const { return m_nFps; }
    virtual bool isEmpty() const { return m_bEmpty; }
    virtual AABBKeyFrame* getKeyFrameAtTime(std::uint32_t ms) { return getAnimKeyFrameByIdx(getFrameIndex(ms)); }
    // Null, reported once per name for the process, when there is no such key frame.
    virtual AABBKeyFrame* getAnimKeyFrameByIdx(std::uint32_t index);
    virtual const KeyFrameList& getKeyFrames() const { return m_keyFrames; }
    // floor(ms x 0.001 x fps), within the frames.
    virtual std::int32_t getFrameIndex(std::uint32_t ms) const;
    // Reads the open stream; a stream that ends early or whose counts cannot fit throws
    // std::runtime_error, which the callers below catch.
    virtual bool parseAnimStream();

protected:
    void unprepareImpl() override;
    bool loadImpl() override { return true; }
    void unloadImpl() override { removeAllKeyFrames(); }
    std::uint64_t calculateSize() const override { return getMemorySize(); }

    // Parses and, on a throw, drops the key frames with the "parse failed" line.
    bool parseGuarded() override;

private:
    // The first report for this animation's name in the process, then nothing.
    void reportMissingFrameOnce(const char* format, std::uint32_t index) const;

    std::uint32_t m_nFrameCount = 0;
    std::uint32_t m_nLength = 0;
    std::uint32_t m_nFps = 20;
    bool m_bEmpty = true;
    KeyFrameList m_keyFrames;
};
}
