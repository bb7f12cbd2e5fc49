/*
 * Advances the hit fly, slow-down, camera push and scale change of one actor by the frame's time.
 * Each keeps its progress in members that its starter filled in, and marks itself finished there
 * so that it can be started again. The slow-down acts through m_fSkillTimeScale, which Update
 * reads before calling updateTimedEffects, so a new factor reaches the skills on the following
 * frame.
 */
#include "engine/actor/ActorObject.h"

#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneNode.h"

namespace ZEPH
{
namespace
{
// A camera push moves in steps of this many seconds, one a frame at most.
constexpr float kCameraPushStep = 0.033f;
// Pairs with the 19.6 in SetHitFly; changing one alone makes the arc miss its requested height.
constexpr float kHalfGravity = 4.9f;

CameraMain* pushedCamera()
{
    // Null with no active camera or one of another type. The push then runs through its phases
    // without moving anything.
    return dynamic_cast<CameraMain*>(Camera::getActiveCamera());
}
}

void ActorObject::updateTimedEffects(std::uint32_t animMs)
{
    if (m_bPaused)
        return;
    const float seconds = static_cast<float>(animMs) * 0.001f;
    updateHitFly(seconds);
    updateSlowDown(seconds);
    updateCameraPush(seconds);
    updateScaleChange(seconds);
}

void ActorObject::updateHitFly(float seconds)
{
    if (m_fHitFlyTime < 0.0f || m_pSceneNode == nullptr)
        return;
    m_fHitFlyElapsed += seconds;
    // At speed 7, 0.5 s gives 3.5 - 1.225 = 2.275. At 1.5 s the result is -0.525, so the actor is
    // put at 0 and the flight ends. The height is a world height, with the ground taken as 0.
    float height = m_fHitFlyElapsed * m_fHitFlySpeed - kHalfGravity * m_fHitFlyElapsed * m_fHitFlyElapsed;
    if (height < 0.0f)
    {
        height = 0.0f;
        m_fHitFlyTime = -1.0f;
    }
    const Vector3& at = m_pSceneNode->getWorldPosition();
    m_pSceneNode->setWorldPosition(Vector3(at.x, height, at.z));
    if (m_pShadowNode != nullptr)
        m_pShadowNode->setWorldPosition(Vector3(at.x, 0.0f, at.z));
}

void ActorObject::updateSlowDown(float seconds)
{
    // A factor of exactly 1 still counts its times down, or later slow-downs would be refused.
    if (m_fSlowFactor == 1.0f && m_fSlowTime == 0.0f && m_fEqualizeTime == 0.0f)
        return;
    float factor = 1.0f;
    m_fSlowDelay -= seconds;
    if (m_fSlowDelay <= 0.0f)
    {
        m_fSlowTime -= seconds;
        if (m_fSlowTime > 0.0f)
            factor = m_fSlowFactor;
        else
        {
            // The catch-up phase: slowing to 0.5 for 1 s and equalizing over 1 s runs at 1.5, so
            // the two seconds still add up to two seconds of skill time.
            factor = m_fEqualizeFactor;
            // Set to exactly 0 because the idle test above and BeginSlowDownWithDelay compare with
            // 0.
            m_fSlowTime = 0.0f;
            m_fEqualizeTime -= seconds;
            if (m_fEqualizeTime <= 0.0f)
            {
                m_fSlowFactor = 1.0f;
                m_fSlowDelay = -1.0f;
                m_fEqualizeTime = 0.0f;
                factor = 1.0f;
            }
        }
    }
    // Built from m_fTimeScale afresh each time, so the factor does not compound over frames.
    m_fSkillTimeScale = factor * m_fTimeScale;
}

void ActorObject::updateCameraPush(float seconds)
{
    if (m_fCameraPushTime <= 0.0f)
        return;
    m_fCameraPushStepTime += seconds;
    if (m_fCameraPushStepTime < kCameraPushStep)
        return;
    // The remainder is carried: a 0.05 s frame runs one step and leaves 0.017 s.
    m_fCameraPushStepTime -= kCameraPushStep;
    runCameraPushStep();
}

// Close in, hold, move away, then come back by the first phase's steps until the return time is
// spent, when whatever offset is left is taken back.
void ActorObject::runCameraPushStep()
{
    // Reached one step after the return time ran out. Clearing the push time lets new pushes and
    // shakes in.
    if (m_fCameraPushCloseTime <= 0.0f)
    {
        m_fCameraPushTime = 0.0f;
        m_fCameraPushOffset = 0.0f;
        m_fCameraPushStepTime = 0.0f;
        if (CameraMain* camera = pushedCamera())
            camera->resetOffset(2);
        return;
    }
    if (m_fCameraPushCloseLeft > 0.0f)
    {
        moveCameraPush(m_fCameraPushCloseStep);
        // The sum of the moves is kept because the phases need not cancel out; the last step takes
        // back what is left. An approach of 0.1 s makes four moves.
        m_fCameraPushOffset += m_fCameraPushCloseStep;
        m_fCameraPushCloseLeft -= kCameraPushStep;
    }
    else if (m_fCameraPushHoldTime > 0.0f)
        m_fCameraPushHoldTime -= kCameraPushStep;
    else if (m_fCameraPushFarawayTime > 0.0f)
    {
        moveCameraPush(-m_fCameraPushFarawayStep);
        m_fCameraPushOffset -= m_fCameraPushFarawayStep;
        m_fCameraPushFarawayTime -= kCameraPushStep;
    }
    else
    {
        m_fCameraPushCloseTime -= kCameraPushStep;
        if (m_fCameraPushCloseTime > 0.0f)
        {
            moveCameraPush(m_fCameraPushCloseStep);
            m_fCameraPushOffset += m_fCameraPushCloseStep;
        }
        else
            moveCameraPush(-m_fCameraPushOffset);
    }
}

void ActorObject::moveCameraPush(float amount)
{
    // The 2 must match the one passed to resetOffset, which ends the push.
    if (CameraMain* camera = pushedCamera())
        camera->setPositionOffset(Vector3(amount * m_fCameraPushDirWeight, amount * m_fCameraPushUpWeight,
                                          amount * m_fCameraPushRightWeight),
                                  2);
}

void ActorObject::updateScaleChange(float seconds)
{
    if (!m_bScaleChanging)
        return;
    m_fScaleChangeElapsed += seconds;
    float factor = 0.0f;
    if (m_fScaleChangeElapsed >= m_fScaleChangeDuration)
    {
        // The last frame lands on the target itself, however far the time overshot, and the target
        // becomes the next start value.
        factor = m_fScaleChangeTo;
        m_fScaleChangeFrom = m_fScaleChangeTo;
        m_bScaleChanging = false;
    }
    else
        factor = m_fScaleChangeElapsed * m_fScaleChangeRate + m_fScaleChangeFrom;
    SetTemplateScale(Vector3(factor, factor, factor));
}
}
