#pragma once

#include "engine/math/Frustum.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

namespace QUADRON
{
class SectionVisibilityCalculator;

// The camera a frame is drawn from, as the section walk and the occlusion buffer use it.
struct SectionCameraView
{
    ZEPH::Frustum frustum;
    ZEPH::Matrix4 viewProjection;
    float nearClip = 0.1f;
    float farClip = 1000.0f;
};

// What the section pipeline asks of the client world object and the scene around it. The
// render world provides it; tests provide their own.
class SectionPipelineHost
{
public:
    virtual ~SectionPipelineHost() = default;

    // The eye at the frame's partial tick.
    virtual ZEPH::Vector3 getViewerRenderPos(float partialTick) const = 0;
    virtual SectionCameraView getCameraView() const = 0;
    // Moves the shadow camera along the main light.
    virtual void updateShadowCamera() = 0;
    virtual ZEPH::Frustum getShadowFrustum() const = 0;
    // Recomputes stale section visibility words; null keeps a stale word's bits as they are.
    virtual SectionVisibilityCalculator* getVisibilityCalculator() const = 0;
    // While set, the renderer finds no chunks and sees through no section.
    virtual bool hasNoChunks() const { return false; }
};
}
