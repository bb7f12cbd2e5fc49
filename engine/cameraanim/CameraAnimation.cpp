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

CameraAnimation::CameraAnimation(const String& name)
    : m_pCamera(dynamic_cast<CameraMain*>(Camera::getActiveCamera()))
    , m_strName(name)
{
}

CameraAnimation::~CameraAnimation()
{
    if (m_nStopped == 0)
        stop();
    for (Marker& marker : m_markers)
        destroyMarker(marker);
    destroyPathLine();
}

Quaternion CameraAnimation::nlerp(const Quaternion& a, const Quaternion& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    const Quaternion to = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z < 0.0f ? -b : b;
    Quaternion blended = a + (to - a) * t;
    const float length = std::sqrt(blended.w * blended.w + blended.x * blended.x + blended.y * blended.y +
                                   blended.z * blended.z);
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
    if (m_pCamera == nullptr || m_pCamera->getShakeState() != CameraMain::ShakeIdle || m_nStopped == 0 ||
        m_points.size() < 2)
        return;
    showMarkers(false);
    m_startPosition = m_pCamera->getPosition();
    m_startDirection = m_pCamera->getDirection();
    m_startUp = m_pCamera->getUp();
    m_startOrientation = m_pCamera->getOrientation();
    m_nStarted = 1;
    m_nStopped = 0;
    m_nSegmentIndex = 0;
    m_fSegmentElapsed = 0.0f;
    m_fStayElapsed = 0.0f;
    m_fStayTime = m_points.front().stayTime;
    m_fTotalElapsed = 0.0f;
    m_fTotalDuration = getTotalTime();
    m_bReturning = false;
    if (m_pFocusActor != nullptr)
    {
        const Vector3 first = m_pSpline ? m_pSpline->interpolateSegment(0, 0.0f) : m_points.front().position;
        if (playFadeTime <= 0.0f)
        {
            m_pCamera->setPositionOffset(first - m_lastPosition, 3);
            m_lastPosition = first;
            if (focus)
                m_pCamera->lookAt(m_pFocusActor->getPosition());
            else
            {
                if (resetFirst)
                {
                    Vector3 facing = m_pFocusActor->getOrientation() * Vector3(0.0f, 0.0f, 1.0f);
                    facing.y = 0.0f;
                    m_pCamera->setDirectionOffset(facing, 0);
                    m_pCamera->setUp(Vector3(0.0f, 1.0f, 0.0f));
                    m_pCamera->setPositionOffset(m_pFocusActor->getPosition(), 0);
                    m_pCamera->update();
                }
                const Vector3 turn = vectorPartOf(m_points.front().orientation);
                m_pCamera->setDirectionOffset(turn - m_lastRotation, 3);
                m_lastRotation = turn;
            }
            setActorPause(m_points.front().pause);
        }
        else
        {
            const Vector3 towards = first - m_startPosition;
            m_moveDirection = towards.normalisedCopy();
            m_fMoveSpeed = towards.length() / playFadeTime;
            setActorPause(true);
            if (focus)
                m_pCamera->lookAt(m_pFocusActor->getPosition());
        }
        if (const ActorTimeScale* scale = ActorTimeScale::instance())
            m_fSavedTimeScale = scale->getTimeScale();
        applyTimeScale(m_points.front().timeScale);
    }
    m_pCamera->setShakeState(lockCamera ? CameraMain::AnimationLocked : CameraMain::AnimationPlaying);
}

void CameraAnimation::update(float elapsedMilliseconds)
{
    if (m_nStopped != 0 || m_points.size() < 2 || m_pCamera == nullptr)
        return;
    m_fTotalElapsed += elapsedMilliseconds * 0.001f;
    const float c = m_fTotalElapsed;
    const bool looking = focus && m_pFocusActor != nullptr;
    if (c < playFadeTime)
    {
        m_pCamera->setPositionOffset(m_startPosition + m_moveDirection * (m_fMoveSpeed * c), 0);
        if (looking)
            m_pCamera->lookAt(m_pFocusActor->getPosition());
        else
            m_pCamera->setDirectionOffset(
                nlerp(m_startOrientation, m_points.front().orientation, c / playFadeTime) * Vector3(0.0f, 0.0f, -1.0f), 0);
        return;
    }
    if (!m_bReturning)
    {
        pathStep(elapsedMilliseconds * 0.001f);
        return;
    }
    const float remaining = std::max(m_fTotalDuration - c, 0.0f);
    if (remaining == 0.0f)
    {
        stop();
        return;
    }
    const float s = stopFadeTime - remaining;
    m_pCamera->setPositionOffset(m_endPosition + m_moveDirection * (m_fMoveSpeed * s), 0);
    if (looking)
        m_pCamera->lookAt(m_pFocusActor->getPosition());
    else
        m_pCamera->setDirectionOffset(nlerp(m_endOrientation, m_startOrientation, s / stopFadeTime) *
                                          Vector3(0.0f, 0.0f, -1.0f),
                                      0);
}

void CameraAnimation::startReturn()
{
    m_bReturning = true;
    m_endPosition = m_pCamera->getPosition();
    m_endOrientation = m_pCamera->getOrientation();
    const Vector3 back = m_startPosition - m_endPosition;
    m_moveDirection = back.normalisedCopy();
    m_fMoveSpeed = back.length() / stopFadeTime;
    setActorPause(true);
}

void CameraAnimation::pathStep(float dt)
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
            startReturn();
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
    m_pCamera->setPositionOffset(p - m_lastPosition, 3);
    m_lastPosition = p;
    if (focus && m_pFocusActor != nullptr)
        m_pCamera->lookAt(m_pFocusActor->getPosition());
    else
    {
        const Vector3 turn = vectorPartOf(nlerp(from.orientation, to.orientation, t));
        m_pCamera->setDirectionOffset(turn - m_lastRotation, 3);
        m_lastRotation = turn;
    }
    if (t >= 1.0f)
    {
        ++m_nSegmentIndex;
        m_fSegmentElapsed -= std::max(duration, 0.0f);
        m_fStayElapsed = 0.0f;
        m_fStayTime = to.stayTime;
        if (m_pFocusActor != nullptr)
            applyTimeScale(to.timeScale);
    }
}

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
    if (m_pCamera != nullptr && (m_pCamera->getShakeState() == CameraMain::AnimationPlaying ||
                                 m_pCamera->getShakeState() == CameraMain::AnimationLocked))
    {
        m_pCamera->setShakeState(CameraMain::ShakeIdle);
        if (!isStay)
        {
            m_pCamera->resetOffset(3);
            m_pCamera->setPositionOffset(m_startPosition, 0);
            m_pCamera->setDirectionOffset(m_startDirection, 0);
            m_pCamera->setUp(m_startUp);
            m_lastPosition = m_lastRotation = Vector3(0.0f, 0.0f, 0.0f);
        }
    }
    m_fSavedTimeScale = 1.0f;
}
}
