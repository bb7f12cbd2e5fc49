/*
 * Sizes a key frame's per-bone arrays and keeps its box. The arrays are empty until init, which
 * must run before a caller writes bones through the getters.
 */
#include "engine/animation/AnimKeyFrame.h"

namespace ZEPH
{
AnimKeyFrame::AnimKeyFrame(Animation* animation, std::int32_t time) : m_pAnimation(animation), m_nTime(time) {}

std::uint64_t AnimKeyFrame::getMemorySize() const { return sizeof(AABBKeyFrame); }

std::uint64_t AnimKeyFrame::getFrameSizePart() const
{
    return getMemorySize() + (m_orientations.empty() ? 0 : sizeof(Quaternion)) +
           (m_positions.empty() ? 0 : sizeof(Vector3));
}

void AnimKeyFrame::init(std::int32_t boneCount)
{
    // A negative count becomes 0 before the cast, which would otherwise turn -1 into a huge size.
    const auto count = std::size_t(boneCount < 0 ? 0 : boneCount);
    m_orientations.assign(count, Quaternion::IDENTITY);
    m_positions.assign(count, Vector3(0.0f, 0.0f, 0.0f));
    m_scales.assign(count, Vector3(1.0f, 1.0f, 1.0f));
    m_nBoneCount = static_cast<std::int32_t>(count);
}

void AABBKeyFrame::setBox(const Box& box)
{
    if (box.isValid)
        m_box = box;
    else
        m_box.setEmpty();
}
}
