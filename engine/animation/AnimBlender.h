#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class AABBKeyFrame;
class AnimState;
class BlenderEvent;
class Bone;
class CalcThread;
class Skeleton;

// Turns the playing states of one skeleton into one pose a frame: per bone an orientation, a
// position and the bone matrix built from them (rotation, then the position as translation,
// for row vectors). A key frame holds each bone's skinning transform in model space and the
// bone turns about its rest position p0, so positions are blended as pivot points (p + q·p0)
// and expressed again for the blended rotation. Nothing composes parents.
//
// The pose covers the skeleton's bones 0 to getBoneCount() - 1 as they were when the blender
// was made; its arrays are allocated then and never again. A bone that a key frame does not
// cover keeps its pose, or copies its parent's when it has the copy-parent flag and the parent
// lies inside the pose.
//
// frameMove poses on the main thread; frameMoveAsync advances the states there and leaves the
// pose to a BlenderEvent on the calc thread, which runs in lock-step with the main thread.
class AnimBlender : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    using BoneIndexList = std::vector<std::int32_t, SA<std::int32_t>>;

    explicit AnimBlender(Skeleton* skeleton);
    // Detaches the event; the calc thread deletes it at its next pass.
    virtual ~AnimBlender();
    AnimBlender(const AnimBlender&) = delete;
    AnimBlender& operator=(const AnimBlender&) = delete;

    // The third argument is not used.
    virtual bool setAnimState(AnimState* state, std::uint32_t blendMs, bool unused = false);
    // The first bone of the list is the overlay's root, the rest take the upper state; an
    // empty list uses the skeleton's upper-body marks. The list is consumed.
    virtual bool setUpperAnimState(AnimState* state, bool loop, float speed, BoneIndexList& bones);
    virtual void setBlendMode(std::int32_t mode) { m_nBlendMode = mode; }
    virtual Skeleton* getSkeleton() const { return m_pSkeleton; }
    virtual bool isBlending() const { return m_nBlendLeft > 0; }
    virtual AnimState* getMainState() const { return m_pMainState; }
    // Null outside the pose.
    virtual const Matrix4* getBoneMatrix(std::int32_t index) const;
    virtual const Quaternion* getBoneOrientation(std::int32_t index) const;
    virtual const Vector3* getBonePosition(std::int32_t index) const;
    virtual const Vector3* getBoneScale(std::int32_t index) const;
    virtual void frameMove(std::int32_t elapsed);
    virtual void frameMoveAsync(std::int32_t elapsed);
    // Takes the event off the calc thread.
    virtual void stopAsync();
    virtual void setWrapToFirst(bool wrap) { m_bWrapToFirst = wrap; }

    // Replaces (main thread) or multiplies (calc thread) one bone's rotation; a negative index
    // switches the override off.
    void SetBoneRotationOverride(std::int32_t bone, const Quaternion& rotation);

    // The calc thread frameMoveAsync hands its pass to; the root's when none is set.
    void setCalcThread(CalcThread* calc) { m_pCalcThread = calc; }
    std::int32_t getPoseSize() const { return m_nPoseSize; }
    std::uint32_t getBlendTime() const { return m_nBlendTime; }
    std::int32_t getBlendLeft() const { return m_nBlendLeft; }
    AnimState* getTargetState() const { return m_pTargetState; }
    bool isCrossFading() const { return m_bCrossFading; }

private:
    friend class BlenderEvent;
    // The calc thread deleted the event at its shut-down.
    void onEventDeleted();

    struct Pose
    {
        Quaternion q;
        Vector3 p;
    };
    struct KeyPair
    {
        const AABBKeyFrame* a = nullptr;
        const AABBKeyFrame* b = nullptr;
        float fraction = 0.0f;
        bool covers(std::int32_t bone) const;
    };

    // Current and next key frame of a state with its frame fraction; wrapping applies the
    // wrap-to-first rule of the main state.
    KeyPair keyPairOf(AnimState* state, bool wrapping) const;
    Pose blend(const Pose& a, const Pose& b, float t, const Vector3& pivot) const;
    Pose blendKeys(const KeyPair& keys, std::int32_t bone) const;
    // Copies the parent's pose into a copy-parent bone; false for any other bone.
    bool copyParentPose(std::int32_t bone);
    void rebuildMatrix(std::int32_t bone);
    bool isUpperBone(std::int32_t bone) const;
    float fadeWeight() const;
    CalcThread* calcThread() const;
    // The pass of the calc thread.
    void computeAsyncPose();

    Skeleton* m_pSkeleton;
    std::int32_t m_nBlendMode = 1;
    AnimState* m_pMainState = nullptr;
    AnimState* m_pTargetState = nullptr;
    AnimState* m_pUpperState = nullptr;
    std::uint32_t m_nBlendTime = 0;
    std::int32_t m_nBlendLeft = 0;
    std::vector<Matrix4, SA<Matrix4>> m_boneMatrices;
    std::vector<Quaternion, SA<Quaternion>> m_boneOrientations;
    std::vector<Vector3, SA<Vector3>> m_bonePositions;
    std::vector<Vector3, SA<Vector3>> m_boneScales;
    BlenderEvent* m_pEvent = nullptr;
    bool m_bCrossFading = false;
    bool m_bWrapToFirst = false;
    bool m_bOverrideOn = false;
    std::int32_t m_nOverrideBone = -1;
    Quaternion m_overrideRotation;
    std::int32_t m_nUpperRootBone = -1;
    BoneIndexList m_upperBones;

    // Fixed with the pose: the bones, their pivots, their copy-parent sources (-1 for none) and
    // which bones the bone list of the upper state names.
    std::int32_t m_nPoseSize = 0;
    std::vector<const Bone*, SA<const Bone*>> m_bones;
    std::vector<Vector3, SA<Vector3>> m_pivots;
    std::vector<std::int32_t, SA<std::int32_t>> m_copySources;
    std::vector<std::uint8_t, SA<std::uint8_t>> m_upperListed;
    CalcThread* m_pCalcThread = nullptr;
};
}
