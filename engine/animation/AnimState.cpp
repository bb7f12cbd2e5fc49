#include "engine/animation/AnimState.h"

#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    // Truncated toward zero; a speed that is not a number, or that runs beyond the clock's
    // range, is held at the range's ends instead of converting out of range.
    const double step = double(elapsed) * double(m_fTimeScale);
    const double advanced = std::clamp(double(m_nTimePosition) + (std::isnan(step) ? 0.0 : std::trunc(step)), 0.0,
                                       double(std::numeric_limits<std::uint32_t>::max()));
    std::uint64_t time = static_cast<std::uint64_t>(advanced);
    if (m_bLoop)
        time %= std::uint64_t(m_nLength) + 1;
    else if (time > m_nLength)
    {
        time = m_nLength;
        m_bEnable = false;
    }
    setTimePosition(static_cast<std::uint32_t>(time));
}
}
