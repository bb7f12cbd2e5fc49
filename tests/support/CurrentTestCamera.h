#pragma once

#include "engine/scene/Camera.h"

#include <cstdint>
#include <memory>

namespace TestSupport
{
// A camera of the test's own, made as the process's default camera is, current while it lives;
// the camera current before is current again after. A test that aimed the default camera instead
// would leave its view to the cases after it, and a fixed aspect ratio that no setter turns back
// to automatic.
class CurrentTestCamera
{
public:
    explicit CurrentTestCamera(std::uint8_t projectionMode = ZEPH::Camera::Perspective, bool fixedYaw = true)
        : m_pBefore(ZEPH::Camera::getActiveCamera()), m_before(m_pBefore->getLifetimeHandle()),
          m_camera(projectionMode, fixedYaw)
    {
        m_camera.setActive();
    }
    ~CurrentTestCamera()
    {
        // A camera destroyed meanwhile is not brought back: destroying this one leaves the
        // default current.
        if (!m_before.expired())
            m_pBefore->setActive();
    }
    CurrentTestCamera(const CurrentTestCamera&) = delete;
    CurrentTestCamera& operator=(const CurrentTestCamera&) = delete;

    ZEPH::Camera& operator*() { return m_camera; }
    ZEPH::Camera* operator->() { return &m_camera; }

private:
    ZEPH::Camera* m_pBefore;
    std::weak_ptr<const ZEPH::Camera> m_before;
    ZEPH::Camera m_camera;
};
}
