#pragma once

#include "engine/scene/CameraMain.h"

// The engine's current camera for one test: at (0, 1, -10), looking along +z at the origin.
class LookingCamera
{
public:
    LookingCamera() : m_camera(ZEPH::Camera::Perspective, false)
    {
        m_camera.setPosition(ZEPH::Vector3(0.0f, 1.0f, -10.0f));
        m_camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, 1.0f));
        m_camera.setAspectRatio(1.0f);
        m_camera.update();
        m_camera.setActive();
    }
    ZEPH::CameraMain& camera() { return m_camera; }
    // Turned away: nothing near the origin is in view.
    void lookAway()
    {
        m_camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, -1.0f));
        m_camera.update();
    }
    void lookBack()
    {
        m_camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, 1.0f));
        m_camera.update();
    }

private:
    ZEPH::CameraMain m_camera;
};
