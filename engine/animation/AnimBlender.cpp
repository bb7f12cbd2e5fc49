/*
 * Blends the key frames of animation states into a position, an orientation and a matrix per bone.
 * A main state cross-fades into a target state, and an upper state can take over the upper-body
 * bones. frameMove steps the states and computes the pose in one call; frameMoveAsync steps them
 * and registers an event with the calculation thread, while computeAsyncPose does the blending
 * without the upper state. Both paths walk the bones by rising index, and a bone without key data
 * copies its parent, so the copy is current only if the parent has the lower index.
 */
#include "engine/animation/AnimBlender.h"

#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/animation/BlenderEvent.h"
#include "engine/animation/Skeleton.h"
#include "engine/math/Matrix3.h"
#include "engine/root/Root.h"
#include "engine/thread/CalcThread.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// Below this weight, blend returns its first pose unchanged and skips the interpolation.
constexpr float kBlendShortcut = 0.00001f;

// The rotation of a row-vector matrix's upper 3x3 as a quaternion; identity when it is no
// rotation.
Quaternion rotationOfRowMatrix(const Matrix4& m)
{
    // Transposes while copying, from row-vector to column-vector form: m.m[1], row 0 and column 1,
    // lands in columns.m[1][0].
    Matrix3 columns;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            columns.m[row][column] = m.m[column * 4 + row];
    return columns.toQuaternionChecked();
}
}

// Checks the upper bound alone, so callers pass an index of 0 or more. The two frames may differ
// in size, and the bone must be in both.
bool AnimBlender::KeyPair::covers(std::int32_t bone) const
{
    return a != nullptr && b != nullptr && bone < a->getBoneCount() && bone < b->getBoneCount();
}

AnimBlender::AnimBlender(Skeleton* skeleton) : m_pSkeleton(skeleton)
{
    // Without a skeleton the pose has no bones, the arrays stay empty and the getters return null.
    m_nPoseSize = skeleton != nullptr ? skeleton->getBoneCount() : 0;
    const auto n = std::size_t(m_nPoseSize);
    m_boneMatrices.assign(n, Matrix4::IDENTITY);
    m_boneOrientations.assign(n, Quaternion::IDENTITY);
    m_bonePositions.assign(n, Vector3(0.0f, 0.0f, 0.0f));
    m_boneScales.assign(n, Vector3(1.0f, 1.0f, 1.0f));
    m_bones.assign(n, nullptr);
    m_pivots.assign(n, Vector3(0.0f, 0.0f, 0.0f));
    // -1 means there is no parent pose to copy.
    m_copySources.assign(n, -1);
    m_upperListed.assign(n, 0);
    m_upperBones.reserve(n);
    for (std::int32_t j = 0; j < m_nPoseSize; ++j)
    {
        const Bone* bone = skeleton->getBoneById(j);
        m_bones[std::size_t(j)] = bone;
        m_pivots[std::size_t(j)] = bone->getPosition();
        const std::int32_t parent = bone->getParentId();
        // A parent outside the pose has no pose to copy: the bone keeps its own.
        if (bone->isCopyParent() && parent >= 0 && parent < m_nPoseSize && parent != j)
            m_copySources[std::size_t(j)] = parent;
    }
}

AnimBlender::~AnimBlender()
{
    if (m_pEvent != nullptr)
        m_pEvent->detach();
}

// Forgets the event, so that the destructor does not touch it and the next frameMoveAsync makes a
// new one.
void AnimBlender::onEventDeleted() { m_pEvent = nullptr; }

// Points into the live pose array, so the contents change with the next computed pose. An index
// outside the pose gives null, as in the three getters below.
const Matrix4* AnimBlender::getBoneMatrix(std::int32_t index) const
{
    return index >= 0 && index < m_nPoseSize ? &m_boneMatrices[std::size_t(index)] : nullptr;
}

const Quaternion* AnimBlender::getBoneOrientation(std::int32_t index) const
{
    return index >= 0 && index < m_nPoseSize ? &m_boneOrientations[std::size_t(index)] : nullptr;
}

const Vector3* AnimBlender::getBonePosition(std::int32_t index) const
{
    return index >= 0 && index < m_nPoseSize ? &m_bonePositions[std::size_t(index)] : nullptr;
}

const Vector3* AnimBlender::getBoneScale(std::int32_t index) const
{
    return index >= 0 && index < m_nPoseSize ? &m_boneScales[std::size_t(index)] : nullptr;
}

// A negative bone switches the override off. It takes effect when the next pose is computed.
void AnimBlender::SetBoneRotationOverride(std::int32_t bone, const Quaternion& rotation)
{
    m_nOverrideBone = bone;
    m_bOverrideOn = bone >= 0;
    m_overrideRotation = rotation;
}

// Mode 0 switches at once and mode 1 starts a fade; in other modes the target stays as it was. A
// null state clears the main state, which makes both frame paths return early.
bool AnimBlender::setAnimState(AnimState* state, std::uint32_t blendMs, bool)
{
    if (state == nullptr)
    {
        m_pMainState = nullptr;
        return false;
    }
    if (m_pMainState == nullptr)
    {
        // The first state shows at once, with no fade from the bind pose.
        const AABBKeyFrame* frame = state->getCurrentKeyFrame();
        // Nothing has been changed yet, so the caller can try again once the state has a frame.
        if (frame == nullptr)
            return false;
        for (std::int32_t j = 0; j < m_nPoseSize; ++j)
        {
            std::int32_t entry = j;
            // The frame may hold fewer bones than the skeleton. With 30 entries, bone 31 whose
            // copy source is 12 shows entry 12; with no usable source it keeps its matrix.
            if (j >= frame->getBoneCount())
            {
                entry = m_copySources[std::size_t(j)];
                if (entry < 0 || entry >= frame->getBoneCount())
                    continue;
            }
            Matrix4& matrix = m_boneMatrices[std::size_t(j)];
            matrix.fromQuaternion(frame->getOrientations()[entry]);
            matrix.setTranslation(frame->getPositions()[entry]);
        }
        m_pMainState = state;
    }
    if (m_nBlendMode == 0)
    {
        m_pMainState = state;
        m_nBlendLeft = 0;
    }
    else if (m_nBlendMode == 1)
        m_nBlendLeft = static_cast<std::int32_t>(blendMs);
    else
        return true;
    // The full time is the divisor for the fade weight while m_nBlendLeft counts down. A new
    // target during a fade starts over from the main state, not from the blended pose shown so
    // far.
    m_nBlendTime = blendMs;
    m_pTargetState = state;
    return true;
}

// The first bone in the list is the root used for alignment and the rest are the bones taken over:
// {5, 6, 7} aligns on 5 and overlays 6 and 7. An empty list leaves the choice to the skeleton's
// upper-body flags. The caller's list is emptied.
bool AnimBlender::setUpperAnimState(AnimState* state, bool loop, float speed, BoneIndexList& bones)
{
    m_pUpperState = state;
    m_nUpperRootBone = -1;
    m_upperBones.clear();
    std::fill(m_upperListed.begin(), m_upperListed.end(), 0);
    if (!bones.empty())
    {
        m_nUpperRootBone = bones.front();
        for (std::size_t i = 1; i < bones.size(); ++i)
        {
            m_upperBones.push_back(bones[i]);
            // m_upperListed has one slot per pose bone, so an index outside the pose must not be
            // written to it.
            if (bones[i] >= 0 && bones[i] < m_nPoseSize)
                m_upperListed[std::size_t(bones[i])] = 1;
        }
    }
    bones.clear();
    if (state != nullptr)
    {
        state->setEnable(true);
        state->setLoop(loop);
        state->setTimeScale(speed);
        // Starts from the beginning even if the same state is set again.
        state->setTimePosition(0);
    }
    return true;
}

bool AnimBlender::isUpperBone(std::int32_t bone) const
{
    if (m_nUpperRootBone != -1)
        return m_upperListed[std::size_t(bone)] != 0;
    return m_bones[std::size_t(bone)]->isUpperBody();
}

// The target's share of the fade: with 50 of 200 ms left it is 0.75. A fade time of 0 counts as
// finished, which avoids the division.
float AnimBlender::fadeWeight() const
{
    if (m_nBlendTime == 0)
        return 1.0f;
    return 1.0f - float(m_nBlendLeft) / float(m_nBlendTime);
}

// Finds the two key frames around the state's time and how far it is between them. A pair with a
// null frame, or the same frame twice, is returned without computing a fraction.
AnimBlender::KeyPair AnimBlender::keyPairOf(AnimState* state, bool wrapping) const
{
    KeyPair keys;
    keys.a = state->getCurrentKeyFrame();
    keys.b = state->getKeyFrame(state->getNextFrameIndex());
    // On the last frame the next frame can be the same one; the pair then closes the loop by
    // blending towards frame 0. This is skipped for a main state that is fading out, as it is no
    // longer the target.
    if (wrapping && m_bWrapToFirst && keys.a == keys.b && state == m_pTargetState)
        keys.b = state->getKeyFrame(0);
    if (keys.a == nullptr || keys.b == nullptr || keys.a == keys.b)
        return keys;
    const Animation* animation = state->getAnimation();
    const std::uint32_t length = animation->getLength();
    const std::uint32_t frames = animation->getFrameCount();
    if (length == 0 || frames == 0)
        return keys;
    const float frameLength = float(length) / float(frames);
    // With 20 frames in 1000 ms, a frame lasts 50 ms; time 130 in frame 2 gives (130 - 100) / 50 =
    // 0.6.
    keys.fraction = (float(state->getTimePosition()) - float(state->getFrameIndex()) * frameLength) / frameLength;
    return keys;
}

AnimBlender::Pose AnimBlender::blend(const Pose& a, const Pose& b, float t, const Vector3& pivot) const
{
    if (std::fabs(t) < kBlendShortcut)
        return a;
    Pose out;
    out.q = Quaternion::Slerp(a.q, b.q, t, true);
    // Interpolates where the pivot lands, p + q * pivot, then solves for the position that puts it
    // there. For pivot (1, 0, 0), take a at the origin without rotation and b at (2, 0, 0) turned
    // 180 degrees about z: both put the pivot at (1, 0, 0), and it stays there halfway. Blending
    // the positions alone would let it drift to (1, 1, 0) or (1, -1, 0).
    out.p = (b.p + b.q * pivot) * t + (a.p + a.q * pivot) * (1.0f - t) - out.q * pivot;
    return out;
}

AnimBlender::Pose AnimBlender::blendKeys(const KeyPair& keys, std::int32_t bone) const
{
    const Pose a{keys.a->getOrientations()[bone], keys.a->getPositions()[bone]};
    const Pose b{keys.b->getOrientations()[bone], keys.b->getPositions()[bone]};
    return blend(a, b, keys.fraction, m_pivots[std::size_t(bone)]);
}

// Copies orientation and position but not the matrix, so callers follow it with rebuildMatrix.
// False means the bone has no source and keeps its last pose.
bool AnimBlender::copyParentPose(std::int32_t bone)
{
    const std::int32_t parent = m_copySources[std::size_t(bone)];
    if (parent < 0)
        return false;
    m_boneOrientations[std::size_t(bone)] = m_boneOrientations[std::size_t(parent)];
    m_bonePositions[std::size_t(bone)] = m_bonePositions[std::size_t(parent)];
    return true;
}

void AnimBlender::rebuildMatrix(std::int32_t bone)
{
    Matrix4& matrix = m_boneMatrices[std::size_t(bone)];
    matrix.fromQuaternion(m_boneOrientations[std::size_t(bone)]);
    matrix.setTranslation(m_bonePositions[std::size_t(bone)]);
}

void AnimBlender::frameMove(std::int32_t elapsed)
{
    if (m_pMainState == nullptr)
        return;
    const Animation* mainAnimation = m_pMainState->getAnimation();
    if (mainAnimation == nullptr || mainAnimation->getFrameCount() == 0)
        return;
    m_pMainState->frameMove(elapsed);

    bool upperActive = false;
    if (m_pUpperState != nullptr && m_pUpperState->getAnimation() != nullptr && m_pUpperState->getAnimation()->load())
    {
        const std::uint32_t length = m_pUpperState->getAnimation()->getLength();
        // Brought in line before the state is stepped, so that it runs against the length of the
        // loaded animation.
        if (m_pUpperState->getLength() != length)
            m_pUpperState->setLength(length);
        m_pUpperState->frameMove(elapsed);
        upperActive = m_pUpperState->getEnable();
    }

    bool fading = false;
    if (m_pTargetState != nullptr && m_pTargetState != m_pMainState)
    {
        m_pTargetState->frameMove(elapsed);
        fading = true;
        // With 30 ms left and 33 elapsed, the rest is -3 and the fade is over. The target becomes
        // the main state before the key pairs are taken, so this frame already shows it alone.
        if (m_nBlendLeft < 1 || (m_nBlendLeft -= elapsed) < 1)
        {
            m_pMainState = m_pTargetState;
            m_nBlendLeft = 0;
            fading = false;
        }
    }
    // Until the target's animation is loaded the last pose stays up, although the states above
    // have already advanced.
    if (m_pTargetState != nullptr &&
        (m_pTargetState->getAnimation() == nullptr || !m_pTargetState->getAnimation()->load()))
        return;

    const KeyPair main = keyPairOf(m_pMainState, true);
    const KeyPair target = fading ? keyPairOf(m_pTargetState, false) : KeyPair();
    const KeyPair upper = upperActive ? keyPairOf(m_pUpperState, false) : KeyPair();
    if (main.a == nullptr || main.b == nullptr)
        return;
    const float weight = fading ? fadeWeight() : 0.0f;

    // Re-bases the upper bones on the main pose of the overlay's root.
    Matrix4 alignment;
    if (upperActive)
    {
        const std::int32_t root =
            m_nUpperRootBone != -1 ? m_nUpperRootBone : m_pSkeleton->getUpperRootParentBone();
        if (root >= 0 && root < m_nPoseSize && main.covers(root) && upper.covers(root) &&
            (!fading || target.covers(root)))
        {
            // Blended just like the bones in the loop below, so the overlay follows the body
            // during a fade too.
            Pose mainRoot = blendKeys(main, root);
            if (fading)
                mainRoot = blend(mainRoot, blendKeys(target, root), weight, m_pivots[std::size_t(root)]);
            const Pose upperRoot = blendKeys(upper, root);
            Matrix4 toRoot;
            // Moves the overlay's root to the origin, turns it by the difference between the two
            // roots, then moves it to the main root. With equal rotations, overlay root (0, 10, 0)
            // and main root (0, 8, 1), an overlay point at (0, 12, 0) goes to (0, 2, 0) and ends
            // at (0, 10, 1).
            toRoot.makeTranslation(-upperRoot.p);
            Matrix4 turn;
            turn.fromQuaternion(mainRoot.q * upperRoot.q.inverse());
            Matrix4 fromRoot;
            fromRoot.makeTranslation(mainRoot.p);
            alignment = toRoot * turn * fromRoot;
        }
    }

    const Pose rest{Quaternion::IDENTITY, Vector3(0.0f, 0.0f, 0.0f)};
    for (std::int32_t j = 0; j < m_nPoseSize; ++j)
    {
        const bool upperBone = upperActive && isUpperBone(j);
        Pose pose;
        bool covered = true;
        if (upperBone)
        {
            // An upper bone that the overlay lacks does not fall back to the main animation; it
            // takes its parent's pose below.
            covered = upper.covers(j);
            if (covered)
                pose = blendKeys(upper, j);
        }
        else if (fading)
        {
            // An inner blend that lacks the bone copies the parent into the pose and gives the
            // rest transform to the outer blend.
            Pose fromMain = rest;
            if (main.covers(j))
                fromMain = blendKeys(main, j);
            else
                copyParentPose(j);
            Pose fromTarget = rest;
            if (target.covers(j))
                fromTarget = blendKeys(target, j);
            else
                copyParentPose(j);
            pose = blend(fromMain, fromTarget, weight, m_pivots[std::size_t(j)]);
        }
        else
        {
            covered = main.covers(j);
            if (covered)
                pose = blendKeys(main, j);
        }
        if (!covered)
        {
            // The parent's pose is copied as finished, with its alignment and override, and the
            // override step below is skipped for this bone.
            if (copyParentPose(j))
                rebuildMatrix(j);
            continue;
        }
        m_boneOrientations[std::size_t(j)] = pose.q;
        m_bonePositions[std::size_t(j)] = pose.p;
        rebuildMatrix(j);
        if (upperBone)
        {
            Matrix4& matrix = m_boneMatrices[std::size_t(j)];
            // Row-vector order: the bone's own transform comes first, then the alignment. Position
            // and orientation are read back so that they agree with the matrix and bones copying
            // this one get the aligned pose.
            matrix = matrix * alignment;
            m_bonePositions[std::size_t(j)] = matrix.getTranslation();
            m_boneOrientations[std::size_t(j)] = rotationOfRowMatrix(matrix);
        }
        if (m_bOverrideOn && j == m_nOverrideBone)
        {
            // The bone turns about its pivot.
            const Vector3& pivot = m_pivots[std::size_t(j)];
            // Keeps position + rotation * pivot unchanged. For pivot (0, 1, 0), going from no
            // rotation to 90 degrees about z changes the product from (0, 1, 0) to (-1, 0, 0), so
            // the position shifts by (1, 1, 0).
            const Vector3 before = m_boneOrientations[std::size_t(j)] * pivot;
            m_boneOrientations[std::size_t(j)] = m_overrideRotation;
            const Vector3 after = m_overrideRotation * pivot;
            m_bonePositions[std::size_t(j)] += before - after;
            rebuildMatrix(j);
        }
    }
}

// A thread set on the blender wins over the root's. With neither, frameMoveAsync still steps the
// states but registers nothing.
CalcThread* AnimBlender::calcThread() const
{
    if (m_pCalcThread != nullptr)
        return m_pCalcThread;
    const Root* root = Root::Instance();
    return root != nullptr ? root->getCalcThread() : nullptr;
}

void AnimBlender::frameMoveAsync(std::int32_t elapsed)
{
    if (m_pMainState == nullptr)
        return;
    m_pMainState->frameMove(elapsed);
    // Tells computeAsyncPose whether the target takes part, so it is decided anew at each step.
    m_bCrossFading = false;
    if (m_nBlendMode == 1 && m_pTargetState != nullptr && m_pTargetState != m_pMainState)
    {
        m_bCrossFading = true;
        m_pTargetState->frameMove(elapsed);
        if (m_nBlendLeft > 0)
            m_nBlendLeft -= elapsed;
        // Also a fade of no time at all ends here, rather than weighing 0 / 0.
        if (m_nBlendLeft < 1)
        {
            m_pMainState = m_pTargetState;
            m_nBlendLeft = 0;
            m_bCrossFading = false;
        }
    }
    // One event serves the blender until stopAsync or onEventDeleted clears the pointer.
    if (m_pEvent != nullptr)
        return;
    CalcThread* calc = calcThread();
    if (calc == nullptr)
        return;
    m_pEvent = new BlenderEvent(this);
    calc->AddEvent(m_pEvent);
    m_pEvent->setRegistered(true);
}

// Detaches the event and forgets it without deleting it; a later frameMoveAsync registers a fresh
// one.
void AnimBlender::stopAsync()
{
    if (m_pEvent == nullptr || !m_pEvent->isRegistered())
        return;
    m_pEvent->detach();
    m_pEvent->setRegistered(false);
    m_pEvent = nullptr;
}

// Does not advance time: it reads the states as they stand and the fade that frameMoveAsync left.
// If a needed key frame is missing, the whole pose stays as it was.
void AnimBlender::computeAsyncPose()
{
    if (m_pMainState == nullptr)
        return;
    const bool fading = m_nBlendMode == 1 && m_bCrossFading;
    if (fading && m_pTargetState == nullptr)
        return;
    const KeyPair main = keyPairOf(m_pMainState, true);
    const KeyPair target = fading ? keyPairOf(m_pTargetState, false) : KeyPair();
    if (main.a == nullptr || main.b == nullptr || (fading && (target.a == nullptr || target.b == nullptr)))
        return;
    // The main state's share, the reverse of fadeWeight: 50 of 200 ms left gives 0.25. Without a
    // fade it is 1.
    const float mainWeight = fading && m_nBlendTime != 0 ? float(m_nBlendLeft) / float(m_nBlendTime) : 1.0f;
    const float fA = main.fraction;
    const float fB = target.fraction;
    for (std::int32_t j = 0; j < m_nPoseSize; ++j)
    {
        // Stricter than frameMove: during a fade a bone needs keys in both animations, or it
        // copies its parent.
        if (!main.covers(j) || (fading && !target.covers(j)))
        {
            if (copyParentPose(j))
                rebuildMatrix(j);
            continue;
        }
        const Vector3& pivot = m_pivots[std::size_t(j)];
        const Quaternion& qA = main.a->getOrientations()[j];
        const Quaternion& qB = main.b->getOrientations()[j];
        Quaternion q = Quaternion::Slerp(qA, qB, fA, true);
        // The same pivot rule as in blend, but kept as a pivot point, so that the fade below mixes
        // points and the position is solved once at the end.
        Vector3 pivotPoint =
            (main.a->getPositions()[j] + qA * pivot) * (1.0f - fA) + (main.b->getPositions()[j] + qB * pivot) * fA;
        if (fading)
        {
            const Quaternion& qA2 = target.a->getOrientations()[j];
            const Quaternion& qB2 = target.b->getOrientations()[j];
            q = Quaternion::Slerp(q, Quaternion::Slerp(qA2, qB2, fB, true), 1.0f - mainWeight, true);
            const Vector3 targetPoint = (target.a->getPositions()[j] + qA2 * pivot) * (1.0f - fB) +
                                        (target.b->getPositions()[j] + qB2 * pivot) * fB;
            pivotPoint = pivotPoint * mainWeight + targetPoint * (1.0f - mainWeight);
        }
        // Here the override is multiplied onto the blended rotation, whereas frameMove puts it in
        // place of that rotation.
        if (m_bOverrideOn && j == m_nOverrideBone)
            q = q * m_overrideRotation;
        m_boneOrientations[std::size_t(j)] = q;
        // Solved after the override, so the pivot stays where the blend put it and the bone turns
        // about it.
        m_bonePositions[std::size_t(j)] = pivotPoint - q * pivot;
        rebuildMatrix(j);
    }
}
}
