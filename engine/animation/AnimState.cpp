/*
 * Advances a playing state's clock and looks up its key frames. The frame index is derived in
 * setTimePosition, so time and index change together.
 */
#include "engine/animation/AnimState.h"

#include "engine/animation/Animation.h"

#include <algorithm>

namespace ZEPH
{
AnimState::AnimState(Animation* animation)
    : m_pAnimation(animation)
    , m_nLength(animation != nullptr ? animation->getLength() : 0)
{
}

void AnimState::setTimePosition(std::uint32_t ms)
{
    m_nTimePosition = ms;
    m_nFrameIndex = m_pAnimation != nullptr ? m_pAnimation->getFrameIndex(ms) : 0;
}

std::int32_t AnimState::getNextFrameIndex() const
{
    const std::uint32_t frames = m_pAnimation != nullptr ? m_pAnimation->getFrameCount() : 0;
    if (frames == 0)
        return 0;
    return std::min(static_cast<std::int32_t>(frames - 1), m_nFrameIndex + 1);
}

AABBKeyFrame* AnimState::getCurrentKeyFrame() const { return getKeyFrame(m_nFrameIndex); }

AABBKeyFrame* AnimState::getKeyFrame(std::int32_t index) const
{
    return m_pAnimation != nullptr ? m_pAnimation->getAnimKeyFrameByIdx(static_cast<std::uint32_t>(index)) : nullptr;
}

void AnimState::frameMove(std::int32_t elapsed)
{
    if (!m_bEnable)
        return;
    // The step is cut to whole milliseconds: 15 ms at speed 0.5 adds 7. Signed 64 bits lets a
    // negative speed fall below zero, where the time is held at 0.
    const auto advanced = std::int64_t(m_nTimePosition) + static_cast<std::int64_t>(float(elapsed) * m_fTimeScale);
    std::uint64_t time = advanced < 0 ? 0 : std::uint64_t(advanced);
    if (m_bLoop)
        time %= std::uint64_t(m_nLength) + 1;
    else if (time > m_nLength)
    {
        // Landing exactly on the length leaves the state enabled; only a step beyond it ends the
        // playing.
        time = m_nLength;
        m_bEnable = false;
    }
    setTimePosition(static_cast<std::uint32_t>(time));
}
}
