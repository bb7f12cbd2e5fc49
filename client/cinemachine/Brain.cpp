/*
 * Keeps named virtual cameras and drives the engine camera from the live one or from a blend. Each
 * update first mutates the cameras, then advances the blend, applies the resulting state and last
 * raises the distance event, so each step sees this frame's values. During a blend m_liveCamera
 * stays the start camera, and m_blendTarget replaces it only at the end.
 */
#include "client/cinemachine/Brain.h"

#include "client/cinemachine/QuadronBrainWorldLink.h"
#include "client/cinemachine/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/scene/Camera.h"
#include "logic/world/FinitePosition.h"

#include <algorithm>
#include <cmath>

namespace Cinemachine
{
namespace
{
constexpr std::size_t InitialBuckets = 8;
}

Brain::Brain() : m_cameras(InitialBuckets), m_pWorldLink(std::make_unique<QuadronBrainWorldLink>())
{
    m_cameras.max_load_factor(1.0f);
}

Brain::~Brain() = default;

std::shared_ptr<VirtualCamera> Brain::createVirtualCamera(std::string_view name)
{
    auto found = m_cameras.find(name);
    if (found == m_cameras.end())
    {
        found = m_cameras.emplace(std::string(name), std::make_shared<VirtualCamera>(std::string(name))).first;
        if (m_liveCamera == nullptr)
            m_liveCamera = found->second;
    }
    VirtualCamera& camera = *found->second;
    if (const ZEPH::Camera* engineCamera = ZEPH::Camera::getActiveCamera())
    {
        // Only projection and raw pose are overwritten. An existing camera keeps its corrections,
        // which still apply on top of the copied pose.
        CameraState& state = camera.m_state;
        state.nearClip = engineCamera->getNearClip();
        state.farClip = engineCamera->getFarClip();
        state.fov = engineCamera->getFov();
        state.orthographicSize = engineCamera->getOrthographicSize();
        state.aspectRatio = engineCamera->getAspectRatio();
        state.rawPosition = engineCamera->getPosition();
        state.rawOrientation = engineCamera->getOrientation();
    }
    return found->second;
}

void Brain::destroyVirtualCamera(std::string_view name)
{
    const auto found = m_cameras.find(name);
    if (found == m_cameras.end())
        return;
    // A blend to it would hand over to a camera no name reaches any more.
    if (m_blendTarget == found->second)
        cancelBlend();
    m_cameras.erase(found);
    // m_liveCamera shares ownership, so its name can still be read after the map entry is gone.
    if (m_liveCamera == nullptr || m_liveCamera->getName() != name)
        return;
    // A blend to another camera then mixes from the replacement chosen below. The map is
    // unordered, so which usable camera comes first must not be relied on.
    m_liveCamera.reset();
    for (const auto& [cameraName, camera] : m_cameras)
        if (camera->isUsable())
        {
            m_liveCamera = camera;
            return;
        }
}

std::shared_ptr<VirtualCamera> Brain::getVirtualCamera(std::string_view name) const
{
    const auto found = m_cameras.find(name);
    return found != m_cameras.end() ? found->second : nullptr;
}

void Brain::zoom(float amount)
{
    if (m_liveCamera == nullptr)
        return;
    // Several zooms before an update raise one event. While the brain is disabled the flag waits,
    // as update returns early.
    m_bDistanceChanged = true;
    m_liveCamera->applyZoom(std::max(amount, MinZoom));
}

// The live camera is untouched, so cancelling halfway returns the view to the start camera.
// m_blendState may stay stale because it is read only while time remains.
void Brain::cancelBlend()
{
    m_blendTarget.reset();
    m_fBlendRemaining = 0.0f;
    m_fBlendDuration = 0.0f;
}

void Brain::blendTo(std::string_view name, float duration)
{
    // An endless blend would never hand over, and its weight (infinity over infinity) is no number.
    if (std::isinf(duration) && duration > 0.0f)
    {
        ZEPH_LOG_ERROR("CinemachineBrain:blendTo: an endless blend to %.*s is refused", static_cast<int>(name.size()),
                       name.data());
        return;
    }
    // NaN and negative infinity get here too; neither is above 0, so both switch at once below.
    cancelBlend();
    if (m_liveCamera != nullptr && m_liveCamera->getName() == name)
        return;
    const auto found = m_cameras.find(name);
    if (found == m_cameras.end())
        return;
    // Without a live camera there is no state to blend from: the target is live at once.
    if (duration > 0.0f && m_liveCamera != nullptr)
    {
        m_blendTarget = found->second;
        // getCurrentState returns m_blendState as soon as time remains, so it must hold the start
        // state before the first blendStep.
        m_blendState = m_liveCamera->m_state;
        m_fBlendRemaining = duration;
        m_fBlendDuration = duration;
        return;
    }
    m_liveCamera = found->second;
}

void Brain::stateCopy(std::string_view fromName, std::string_view toName)
{
    const auto from = m_cameras.find(fromName);
    const auto to = m_cameras.find(toName);
    if (from != m_cameras.end() && to != m_cameras.end())
        to->second->m_state = from->second->m_state;
}

std::string Brain::getLiveCameraName() const { return m_liveCamera != nullptr ? m_liveCamera->getName() : std::string(); }

const CameraState* Brain::getCurrentState() const
{
    if (m_fBlendRemaining > 0.0f)
        return &m_blendState;
    if (m_liveCamera != nullptr && m_liveCamera->isUsable())
        return &m_liveCamera->m_state;
    return nullptr;
}

void Brain::blendStep(float dt)
{
    if (!(m_fBlendRemaining > 0.0f) || m_blendTarget == nullptr)
        return;
    m_fBlendRemaining -= dt;
    // A blend whose start camera went with no usable replacement ends here, the target live.
    if (m_fBlendRemaining > 0.0f && m_liveCamera != nullptr)
    {
        // With a duration of 2 and 1.5 remaining, the weight is 0.25. The mix starts from the two
        // cameras' own current states, not the previous blend, so both may keep moving.
        const float weight = (m_fBlendDuration - m_fBlendRemaining) / m_fBlendDuration;
        m_blendState = CameraState::lerp(m_liveCamera->m_state, m_blendTarget->m_state, weight);
        return;
    }
    // Must come before cancelBlend, which resets m_blendTarget.
    m_liveCamera = m_blendTarget;
    cancelBlend();
}

void Brain::applyToEngineCamera(const CameraState& state)
{
    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    if (camera == nullptr)
        return;
    const ZEPH::Vector3 position = state.finalPosition();
    const ZEPH::Vector3 direction = state.forward();
    const ZEPH::Vector3 up = state.up();
    // A mutator's numbers come from scripts. A pose that is not finite would leave the engine
    // camera and the world's viewer without numbers: it is held back, with one error for each run
    // of such frames.
    if (!QUADRON::isFinitePosition(position) || !QUADRON::isFinitePosition(direction) ||
        !QUADRON::isFinitePosition(up))
    {
        if (!m_bPoseRefused)
            ZEPH_LOG_ERROR("CinemachineBrain: the pose of '%s' is not finite, the engine camera stays where it is",
                           getLiveCameraName().c_str());
        m_bPoseRefused = true;
        return;
    }
    m_bPoseRefused = false;
    camera->setPosition(position);
    camera->setDirection(direction);
    camera->setUp(up);
    camera->setNearClip(state.nearClip);
    camera->setFarClip(state.farClip);
    camera->setFov(state.fov);
    camera->setOrthographicSize(state.orthographicSize);
    camera->setAspectRatio(state.aspectRatio);
    m_pWorldLink->setViewerPosition(position);
    // The point lies along the view direction from the camera; it is not the state's
    // referenceLookAt.
    m_pWorldLink->setViewerLookAt(position + direction);
}

void Brain::raiseDistanceEvent()
{
    // Cleared before the event goes out, so a zoom made while it is handled is kept for the next
    // update. Without a world or a state the event is dropped, not postponed.
    m_bDistanceChanged = false;
    if (!m_pWorldLink->hasWorld())
        return;
    if (const CameraState* state = getCurrentState())
        m_pWorldLink->clientEvent("changeCameraDistance", (state->referenceLookAt - state->rawPosition).length());
}

void Brain::update(float dt)
{
    if (!m_bEnabled)
        return;
    m_fDeltaTime = dt;
    // Cameras that are not live are mutated too, which keeps a blend target current. Nothing
    // called in this loop may create or destroy a camera, since that can invalidate the iteration.
    for (const auto& [name, camera] : m_cameras)
    {
        camera->mutate(dt);
        if (m_bDebug)
            camera->drawDebug();
    }
    blendStep(dt);
    // With no state to show, the engine camera keeps its last pose.
    if (const CameraState* state = getCurrentState())
        applyToEngineCamera(*state);
    if (m_bDistanceChanged)
        raiseDistanceEvent();
}
}
