#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <cstdint>

namespace ZEPH
{
class Texture;

// What the block and water queues read besides their renderables: the scene's fog, light and
// shadow values, the root's switches and the owner's clocks. The owner refreshes it before the
// passes draw.
struct TessSectionFrame
{
    Vector4 fog[3] = {};
    Color brightness{1.0f, 1.0f, 1.0f, 1.0f};
    Vector3 lightDir{0.0f, -1.0f, 0.0f};
    Color lightColor{1.0f, 1.0f, 1.0f, 1.0f};
    Matrix4 lightSpaceMatrix = Matrix4::IDENTITY;
    Texture* shadowDepthTexture = nullptr;
    // The first texture of the scene's sky; water is left out without it.
    Texture* skyTexture = nullptr;
    // The real-time shadow switch, 0 or 1.
    float useShadow = 0.0f;
    float specular = 0.0f;
    Color waterColor{0.0f, 0.38f, 0.456f, 0.8f};
    // Off: the animated and frame-coloured kinds draw none of their renderables.
    bool blockUVs = true;
    // Off: buffers are bound and no draw call is made.
    bool blockRender = true;
    // Frame profiling with detailed messages: every draw is counted by material kind.
    bool countBatches = false;
    std::int32_t tickCounter = 0;
    // The two wave offsets, then 0.05 and 0.2.
    float waveParams[4] = {0.0f, 0.0f, 0.05f, 0.2f};
};

// The owner of the block and water queues, as they see it while drawing.
class TessSectionQueueOwner
{
public:
    virtual const TessSectionFrame& getSectionFrame() const = 0;
    // Null while it cannot be loaded.
    virtual Texture* getWaterNormalTexture() = 0;
    // One draw of quads of a material kind, counted into the running frame.
    virtual void addBatchInfo(std::int32_t kind, std::int32_t quads) = 0;

protected:
    ~TessSectionQueueOwner() = default;
};
}
