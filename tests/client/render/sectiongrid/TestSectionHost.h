/*
 * Stands in for the scene behind the pipeline: tests write the viewer, the camera, the shadow
 * frustum and the flags into public fields, and the overrides hand them out at the next call.
 */
#pragma once

#include "client/render/sectiongrid/SectionPipelineHost.h"

namespace SectionGridTest
{
// Planes that every box lies inside, or outside.
inline ZEPH::Frustum frustumOf(float d)
{
    ZEPH::Frustum frustum;
    // A zero normal takes the position out of the plane equation, which leaves d alone to decide
    // for each box.
    for (ZEPH::Plane& plane : frustum.planes)
        plane = ZEPH::Plane(ZEPH::Vector3{0.0f, 0.0f, 0.0f}, d);
    return frustum;
}
inline ZEPH::Frustum openFrustum() { return frustumOf(-1.0f); }
inline ZEPH::Frustum closedFrustum() { return frustumOf(1.0f); }

// The client world object and the scene as the pipeline sees them.
class TestHost : public QUADRON::SectionPipelineHost
{
public:
    ZEPH::Vector3 getViewerRenderPos(float) const override { return viewer; }
    QUADRON::SectionCameraView getCameraView() const override { return camera; }
    void updateShadowCamera() override { ++shadowUpdates; }
    ZEPH::Frustum getShadowFrustum() const override { return shadow; }
    QUADRON::SectionVisibilityCalculator* getVisibilityCalculator() const override { return calculator; }
    bool hasNoChunks() const override { return noChunks; }

    ZEPH::Vector3 viewer{8.0f, 72.0f, 8.0f};
    QUADRON::SectionCameraView camera{openFrustum(), {}, 0.1f, 400.0f};
    // Closed by default, so the shadow view adds no section unless a test opens it.
    ZEPH::Frustum shadow = closedFrustum();
    QUADRON::SectionVisibilityCalculator* calculator = nullptr;
    bool noChunks = false;
    int shadowUpdates = 0;
};
}
