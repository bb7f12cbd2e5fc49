#pragma once

#include "engine/debug/ObjectStat.h"
#include "engine/math/Box.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class Animation;

// One frame of an animation: per bone, its skinning transform in model space (rotation, then
// the position added) and a scale. The blender turns each bone about its rest position p0, so
// a bone at rest is (identity, 0) and a turn q about p0 is (q, p0 - q·p0).
class AnimKeyFrame : public ObjectStat, public AllocatedObject<CategorisedAllocPolicy>
{
public:
    AnimKeyFrame(Animation* animation, std::int32_t time);

    std::uint64_t getMemorySize() const override;
    // What the frame adds to its animation's reported size: one quaternion and one vector.
    virtual std::uint64_t getFrameSizePart() const;
    ~AnimKeyFrame() override = default;
    // Sizes the arrays for boneCount bones: identity rotations, zero positions, unit scales.
    virtual void init(std::int32_t boneCount);

    Animation* getAnimation() const { return m_pAnimation; }
    std::int32_t getTime() const { return m_nTime; }
    std::int32_t getBoneCount() const { return m_nBoneCount; }
    Quaternion* getOrientations() { return m_orientations.data(); }
    const Quaternion* getOrientations() const { return m_orientations.data(); }
    Vector3* getPositions() { return m_positions.data(); }
    const Vector3* getPositions() const { return m_positions.data(); }
    Vector3* getScales() { return m_scales.data(); }
    const Vector3* getScales() const { return m_scales.data(); }

private:
    Animation* m_pAnimation;
    std::int32_t m_nTime;
    std::vector<Quaternion, SA<Quaternion>> m_orientations;
    std::vector<Vector3, SA<Vector3>> m_positions;
    std::vector<Vector3, SA<Vector3>> m_scales;
    std::int32_t m_nBoneCount = 0;
};

// The key frame every animation holds: the frame's bounding box besides the bones.
class AABBKeyFrame : public AnimKeyFrame
{
public:
    using AnimKeyFrame::AnimKeyFrame;

    // A valid box is copied; an invalid one leaves the empty box.
    virtual void setBox(const Box& box);
    virtual const Box& getBox() const { return m_box; }

private:
    Box m_box;
};
}
