#include "client/cinemachine/HardLookAt.h"

#include "logic/instance/Instance.h"

namespace Cinemachine
{
void HardLookAt::MutateCameraState(CameraState& state, float)
{
    QUADRON::Instance* target = findLookAtInstance();
    if (target == nullptr)
        return;
    const ZEPH::Vector3 point = target->getRenderPosition();
    state.referenceLookAt = point;
    ZEPH::Vector3 view = point - state.finalPosition();
    const float length = view.length();
    // At the point itself there is no direction: the camera keeps its orientation.
    if (!(length > 1e-4f))
        return;
    view = view / length;
    // Along the up vector the look rotation has no side axis: the shortest arc turns instead.
    if (state.referenceUp.cross(view).length() >= 1e-4f)
        state.rawOrientation = ZEPH::Quaternion::lookRotation(-view, state.referenceUp);
    else
        state.rawOrientation = ZEPH::Quaternion::fromToRotation(ZEPH::Vector3{0.0f, 0.0f, -1.0f}, view);
}
}
