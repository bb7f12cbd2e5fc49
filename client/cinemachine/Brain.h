#pragma once

#include "client/cinemachine/BrainWorldLink.h"
#include "client/cinemachine/CameraState.h"
#include "engine/debug/Fnv1aHash.h"
#include "engine/util/Singleton.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Cinemachine
{
class VirtualCamera;

// The virtual-camera brain: owns the virtual cameras by name, keeps one live, blends linearly
// from it to another, and once a rendered frame drives the current engine camera and the
// client's viewer with the live or blended state, unless its pose is not finite. The
// application creates it at engine start and deletes it with the game. Main thread only.
class Brain : public ZEPH::Singleton<Brain>
{
public:
    // The largest zoom step inward: a factor of 1 + amount must stay above 0.
    static constexpr float MinZoom = -0.99f;

    Brain();
    ~Brain();
    Brain(const Brain&) = delete;
    Brain& operator=(const Brain&) = delete;

    // Who hears of the viewer and the distance event; the client world object unless replaced.
    void setWorldLink(std::unique_ptr<BrainWorldLink> link) { m_pWorldLink = std::move(link); }
    // Also what the mutators ask of the client world object.
    BrainWorldLink* worldLink() const { return m_pWorldLink.get(); }

    void enable(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }
    void enableDebug(bool enabled) { m_bDebug = enabled; }

    // A new camera (live when none is), or the existing one; either takes the current engine
    // camera's projection, position and orientation.
    std::shared_ptr<VirtualCamera> createVirtualCamera(std::string_view name);
    // When it was live, the first usable camera in map order becomes live, or none. A running
    // blend goes on, but one to this camera ends with the start camera live.
    void destroyVirtualCamera(std::string_view name);
    std::shared_ptr<VirtualCamera> getVirtualCamera(std::string_view name) const;
    // Zooms the live camera by amount (at least MinZoom) and raises the distance event in the
    // next update.
    void zoom(float amount);
    // Cancels a running blend, then blends over duration seconds, or switches at once for a
    // duration not above 0 or while no camera is live. The live camera's own name or an unknown
    // one only cancels. An endless duration is refused with an error, changing nothing.
    void blendTo(std::string_view name, float duration);
    void stateCopy(std::string_view fromName, std::string_view toName);
    // "" when none is live.
    std::string getLiveCameraName() const;
    // The blend state while blending, else the live camera's when it is usable, else null.
    const CameraState* getCurrentState() const;

    // One rendered frame of dt seconds.
    void update(float dt);

private:
    using CameraMap = std::unordered_map<std::string, std::shared_ptr<VirtualCamera>, ZEPH::Fnv1aHash, std::equal_to<>>;

    void cancelBlend();
    void blendStep(float dt);
    void applyToEngineCamera(const CameraState& state);
    void raiseDistanceEvent();

    bool m_bEnabled = true;
    bool m_bDebug = false;
    CameraMap m_cameras;
    std::shared_ptr<VirtualCamera> m_liveCamera;
    std::shared_ptr<VirtualCamera> m_blendTarget;
    CameraState m_blendState;
    float m_fBlendRemaining = 0.0f;
    float m_fBlendDuration = 0.0f;
    float m_fDeltaTime = 0.0f;
    bool m_bDistanceChanged = false;
    // The last pose was not finite and was not applied.
    bool m_bPoseRefused = false;
    std::unique_ptr<BrainWorldLink> m_pWorldLink;
};
}
