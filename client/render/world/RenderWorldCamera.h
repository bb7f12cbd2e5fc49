#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

namespace QUADRON
{
class Quadron;

// The render world's camera: mouse look, field of view, bobbing, hurt roll and the third-person
// camera. Until its algorithms arrive it keeps the main camera where it is.
class RenderWorldCamera
{
public:
    explicit RenderWorldCamera(Quadron& clientWorld) : m_clientWorld(clientWorld) {}

    void updateMouseLook() {}
    void updatePerTick() {}
    float getFovModifier(float, bool) const { return 70.0f; }
    void setupCameraTransform(float, float) {}
    void orientCamera(float, float, ZEPH::Matrix4&) {}
    void setupViewBobbing(float, ZEPH::Matrix4&) const {}
    void setCameraPullAndPush(float, float, float, float, bool, bool) {}
    void resetPrevMousePos() {}
    const ZEPH::Vector3& getCameraOffset() const { return m_cameraOffset; }
    bool isViewDebug() const { return false; }

private:
    [[maybe_unused]] Quadron& m_clientWorld;
    ZEPH::Vector3 m_cameraOffset{0.0f, 0.0f, 0.0f};
};
}
