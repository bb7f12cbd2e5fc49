#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
class AABBKeyFrame;
class Animation;

// One playing instance of an animation: its time, frame index, loop flag and speed. Made and
// owned by the skill-animation player; it does not own its animation.
class AnimState : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // Disabled, not looping, at time 0, with the animation's length.
    explicit AnimState(Animation* animation);
    virtual ~AnimState() = default;

    virtual void setEnable(bool enable) { m_bEnable = enable; }
    virtual void setLoop(bool loop) { m_bLoop = loop; }
    virtual void setLength(std::uint32_t ms) { m_nLength = ms; }
    // Also moves the frame index to that time.
    virtual void setTimePosition(std::uint32_t ms);
    virtual void setTimeScale(float scale) { m_fTimeScale = scale; }
    virtual Animation* getAnimation() const { return m_pAnimation; }
    virtual bool getEnable() const { return m_bEnable; }
    virtual bool getLoop() const { return m_bLoop; }
    virtual std::uint32_t getLength() const { return m_nLength; }
    virtual std::uint32_t getTimePosition() const { return m_nTimePosition; }
    virtual std::int32_t getFrameIndex() const { return m_nFrameIndex; }
    // The frame after the current one, held at the last.
    virtual std::int32_t getNextFrameIndex() const;
    virtual AABBKeyFrame* getCurrentKeyFrame() const;
    virtual AABBKeyFrame* getKeyFrame(std::int32_t index) const;
    // Advances an enabled state by elapsed x speed: a looping one wraps modulo length + 1, any
    // other stops at its length and disables itself.
    virtual void frameMove(std::int32_t elapsed);

private:
    Animation* m_pAnimation;
    bool m_bEnable = false;
    bool m_bLoop = false;
    std::uint32_t m_nLength;
    std::uint32_t m_nTimePosition = 0;
    std::int32_t m_nFrameIndex = 0;
    float m_fTimeScale = 1.0f;
};
}
