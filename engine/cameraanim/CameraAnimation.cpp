/*
 * Moves a camera along a list of timed points, with an optional fade in from where it stood and a
 * fade back. play() saves the camera's pose and claims it through its shake state, update()
 * advances the fade, the path or the return, and stop() gives back the actor, the time scale and
 * the camera. Camera offset calls with 3 add differences to what was written before, while those
 * with 0 pass whole positions or directions. m_lastRotation holds the turn already added and has
 * to match the camera.
 */
#include "engine/cameraanim/CameraAnimation.h"

#include "engine/cameraanim/CameraAnimationActors.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
bool cameraAnimationEditorOn()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->isEditor();
}

Vector3 vectorPartOf(const Quaternion& q)
{
    return {q.x, q.y, q.z};
}
}

// Binds to the camera active at this moment. With none, or one that is not a CameraMain, the
// pointer stays null and play() does nothing.
CameraAnimation::CameraAnimation(const String& name)
    : m_pCamera(dynamic_cast<CameraMain*>(Camera::getActiveCamera()))
    , m_strName(name)
{
    if (m_pCamera != nullptr)
        m_cameraLifetime = m_pCamera->getLifetimeHandle();
}

// The raw pointer may outlive its camera, so play(), update() and stop() fetch it here, and an
// expired handle turns into null.
CameraMain* CameraAnimation::liveCamera() const
{
    return m_cameraLifetime.expired() ? nullptr : m_pCamera;
}

void CameraAnimation::moveCameraTo(CameraMain& camera, const Vector3& point)
{
    // The record moves along the camera's own axes, after any turn written this step: the turn
    // is settled first, then the world move is expressed in the axes it left.
    camera.update();
    camera.setPositionOffset(camera.offsetAlongAxes(point - camera.getPosition()), 3);
}

CameraAnimation::~CameraAnimation()
{
    // Stopping comes before the markers are destroyed because stop() shows them again; it also
    // releases the actor and the camera if the animation is still running.
    if (m_nStopped == 0)
        stop();
    for (Marker& marker : m_markers)
        destroyMarker(marker);
    destroyPathLine();
}

Quaternion CameraAnimation::nlerp(const Quaternion& a, const Quaternion& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation. A negative dot product means the blend would go the long way
    // round, so the target is negated first.
    const Quaternion to = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z < 0.0f ? -b : b;
    Quaternion blended = a + (to - a) * t;
    const float length = std::sqrt(blended.w * blended.w + blended.x * blended.x + blended.y * blended.y +
                                   blended.z * blended.z);
    // The straight-line blend is shorter than unit length between its ends and is scaled back; a
    // zero length is returned as it is to avoid a division by zero.
    return length > 0.0f ? blended * (1.0f / length) : blended;
}

void CameraAnimation::addPoint(const PointInfo& point)
{
    m_points.push_back(point);
    if (cameraAnimationEditorOn())
        createMarker(point);
}

void CameraAnimation::createSpline()
{
    m_pSpline = std::make_unique<SimpleSpline>();
}

void CameraAnimation::setFocusActor(CameraFocusActor* actor)
{
    m_pFocusActor = actor;
    if (actor != nullptr)
        m_focusOrientation = actor->getOrientation();
    rebuild();
}

// In seconds: both fades, each point's stay and the gaps between point times. With fades 1 and 2,
// times 0, 3 and 5 and stays 0.5, 0 and 1, the result is 3 + 0.5 + 3 + 3 = 9.5.
float CameraAnimation::getTotalTime() const
{
    float total = playFadeTime + stopFadeTime;
    if (m_points.empty())
        return total;
    total += m_points.front().stayTime;
    for (std::size_t i = 1; i < m_points.size(); ++i)
        total += m_points[i].time - m_points[i - 1].time + m_points[i].stayTime;
    return total;
}

void CameraAnimation::applyTimeScale(float pointScale) const
{
    if (ActorTimeScale* scale = ActorTimeScale::instance())
        scale->setTimeScale(m_fSavedTimeScale * pointScale);
}

void CameraAnimation::setActorPause(bool paused) const
{
    if (m_pFocusActor != nullptr)
        m_pFocusActor->setCameraAnimationPause(paused);
}

void CameraAnimation::play()
{
    CameraMain* camera = liveCamera();
    // Only an idle camera is taken, so a shake or another animation that holds it is not
    // disturbed. m_nStopped at 0 means this one is already playing.
    if (camera == nullptr || camera->getShakeState() != CameraMain::ShakeIdle || m_nStopped == 0 ||
        m_points.size() < 2)
        return;
    showMarkers(false);
    // The pose is saved before anything below moves the camera; the fades and stop() return to it.
    m_startPosition = camera->getPosition();
    m_startDirection = camera->getDirection();
    m_startUp = camera->getUp();
    m_startOrientation = camera->getOrientation();
    m_nStarted = 1;
    m_nStopped = 0;
    m_nSegmentIndex = 0;
    m_fSegmentElapsed = 0.0f;
    m_fStayElapsed = 0.0f;
    // The first point's stay is served before the first segment starts to move.
    m_fStayTime = m_points.front().stayTime;
    m_fTotalElapsed = 0.0f;
    m_fTotalDuration = getTotalTime();
    m_bReturning = false;
    if (m_pFocusActor != nullptr)
    {
        const Vector3 first = m_pSpline ? m_pSpline->interpolateSegment(0, 0.0f) : m_points.front().position;
        if (playFadeTime <= 0.0f)
        {
            if (focus)
                camera->lookAt(m_pFocusActor->getPosition());
            else
            {
                if (resetFirst)
                {
                    Vector3 facing = m_pFocusActor->getOrientation() * Vector3(0.0f, 0.0f, 1.0f);
                    // Dropping the height keeps only the actor's heading, so the camera starts
                    // level.
                    facing.y = 0.0f;
                    camera->setDirectionOffset(facing, 0);
                    camera->setUp(Vector3(0.0f, 1.0f, 0.0f));
                    camera->setPositionOffset(m_pFocusActor->getPosition(), 0);
                    camera->update();
                }
                const Vector3 turn = vectorPartOf(m_points.front().orientation);
                // Only the change since the last turn is added. After a run with isStay set,
                // m_lastRotation still holds the turn left on the camera, so it is not added
                // twice.
                camera->setDirectionOffset(turn - m_lastRotation, 3);
                m_lastRotation = turn;
            }
            moveCameraTo(*camera, first);
            m_lastPosition = first;
            setActorPause(m_points.front().pause);
        }
        else
        {
            const Vector3 towards = first - m_startPosition;
            m_moveDirection = towards.normalisedCopy();
            // A constant speed that covers the distance in the fade time: 10 units in 2 seconds
            // gives 5 units a second.
            m_fMoveSpeed = towards.length() / playFadeTime;
            setActorPause(true);
            if (focus)
                camera->lookAt(m_pFocusActor->getPosition());
        }
        // Has to be read before applyTimeScale(), which multiplies this saved value and changes
        // the current one.
        if (const ActorTimeScale* scale = ActorTimeScale::instance())
            m_fSavedTimeScale = scale->getTimeScale();
        applyTimeScale(m_points.front().timeScale);
    }
    // Marks the camera as taken; stop() gives it back only while it is in one of these two states.
    camera->setShakeState(lockCamera ? CameraMain::AnimationLocked : CameraMain::AnimationPlaying);
}

// Takes milliseconds, while all times kept here are seconds. The fade in runs until playFadeTime,
// then pathStep() has control until startReturn() sets m_bReturning, and the rest of the total
// time is the way back.
void CameraAnimation::update(float elapsedMilliseconds)
{
    CameraMain* camera = liveCamera();
    if (m_nStopped != 0 || m_points.size() < 2 || camera == nullptr)
        return;
    m_fTotalElapsed += elapsedMilliseconds * 0.001f;
    const float c = m_fTotalElapsed;
    const bool looking = focus && m_pFocusActor != nullptr;
    if (c < playFadeTime)
    {
        // Computed from the saved start and the total elapsed time, not from the previous step, so
        // uneven frames add no drift.
        camera->setPositionOffset(m_startPosition + m_moveDirection * (m_fMoveSpeed * c), 0);
        if (looking)
            camera->lookAt(m_pFocusActor->getPosition());
        else
            camera->setDirectionOffset(
                nlerp(m_startOrientation, m_points.front().orientation, c / playFadeTime) * Vector3(0.0f, 0.0f, -1.0f), 0);
        return;
    }
    if (!m_bReturning)
    {
        pathStep(*camera, elapsedMilliseconds * 0.001f);
        return;
    }
    const float remaining = std::max(m_fTotalDuration - c, 0.0f);
    // The clamp above makes the overrun exactly 0, so this comparison is reliable.
    if (remaining == 0.0f)
    {
        stop();
        return;
    }
    // Time spent on the way back: with a stopFadeTime of 2 and 0.5 seconds left, s is 1.5 and the
    // turn is three quarters done.
    const float s = stopFadeTime - remaining;
    camera->setPositionOffset(m_endPosition + m_moveDirection * (m_fMoveSpeed * s), 0);
    if (looking)
        camera->lookAt(m_pFocusActor->getPosition());
    else
        camera->setDirectionOffset(nlerp(m_endOrientation, m_startOrientation, s / stopFadeTime) *
                                          Vector3(0.0f, 0.0f, -1.0f),
                                      0);
}

// pathStep() calls this only when stopFadeTime is above zero, which the division below depends on.
// The actor stays paused until stop().
void CameraAnimation::startReturn(CameraMain& camera)
{
    m_bReturning = true;
    m_endPosition = camera.getPosition();
    m_endOrientation = camera.getOrientation();
    const Vector3 back = m_startPosition - m_endPosition;
    m_moveDirection = back.normalisedCopy();
    m_fMoveSpeed = back.length() / stopFadeTime;
    setActorPause(true);
}

// Advances the path by one step. At each point the stay is served first, and only then does its
// segment run. The last point has no segment, so its stay leads to the return or straight to
// stop().
void CameraAnimation::pathStep(CameraMain& camera, float dt)
{
    const auto current = static_cast<std::size_t>(m_nSegmentIndex);
    if (current + 1 >= m_points.size())
    {
        if (m_fStayElapsed < m_fStayTime)
        {
            m_fStayElapsed += dt;
            return;
        }
        if (stopFadeTime <= 0.0f)
            stop();
        else
            startReturn(camera);
        return;
    }
    const PointInfo& from = m_points[current];
    const PointInfo& to = m_points[current + 1];
    setActorPause(from.pause);
    if (m_fStayElapsed < m_fStayTime)
    {
        m_fStayElapsed += dt;
        return;
    }
    m_fSegmentElapsed += dt;
    const float duration = to.time - from.time;
    // A segment that takes no time is done in one step.
    const float t = duration > 0.0f ? std::clamp(m_fSegmentElapsed / duration, 0.0f, 1.0f) : 1.0f;
    const Vector3 p = m_pSpline ? m_pSpline->interpolateSegment(static_cast<std::uint32_t>(current), t)
                                : from.position + (to.position - from.position) * t;
    if (focus && m_pFocusActor != nullptr)
        camera.lookAt(m_pFocusActor->getPosition());
    else
    {
        const Vector3 turn = vectorPartOf(nlerp(from.orientation, to.orientation, t));
        // The differences add up to the current turn however many steps a segment takes.
        camera.setDirectionOffset(turn - m_lastRotation, 3);
        m_lastRotation = turn;
    }
    // The move follows the turn because it is expressed in the axes the turn leaves.
    moveCameraTo(camera, p);
    m_lastPosition = p;
    if (t >= 1.0f)
    {
        ++m_nSegmentIndex;
        // Time beyond the segment is carried over: 2.1 seconds into a 2 second segment leaves 0.1
        // for the next. A negative duration counts as zero so that it cannot add time.
        m_fSegmentElapsed -= std::max(duration, 0.0f);
        m_fStayElapsed = 0.0f;
        m_fStayTime = to.stayTime;
        if (m_pFocusActor != nullptr)
            applyTimeScale(to.timeScale);
    }
}

// Serves both as the natural end and as an early stop, so it must cope with a missing actor or
// camera.
void CameraAnimation::stop()
{
    showMarkers(true);
    if (m_pFocusActor != nullptr)
    {
        setActorPause(false);
        if (ActorTimeScale* scale = ActorTimeScale::instance())
            scale->setTimeScale(m_fSavedTimeScale);
    }
    m_fSegmentElapsed = 0.0f;
    m_fStayTime = 0.0f;
    m_nSegmentIndex = 0;
    m_nStopped = 1;
    CameraMain* camera = liveCamera();
    // If something else has changed the camera's state meanwhile, its state and offsets are left
    // alone.
    if (camera != nullptr && (camera->getShakeState() == CameraMain::AnimationPlaying ||
                              camera->getShakeState() == CameraMain::AnimationLocked))
    {
        camera->setShakeState(CameraMain::ShakeIdle);
        if (!isStay)
        {
            // The added offsets are cleared before the saved pose is written, and m_lastRotation
            // is zeroed with them; a stale value would make the next play() subtract a turn the
            // camera no longer has.
            camera->resetOffset(3);
            camera->setPositionOffset(m_startPosition, 0);
            camera->setDirectionOffset(m_startDirection, 0);
            camera->setUp(m_startUp);
            m_lastPosition = m_lastRotation = Vector3(0.0f, 0.0f, 0.0f);
        }
    }
    // Reset only after the saved scale has been handed back above.
    m_fSavedTimeScale = 1.0f;
}
}
