#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector4.h"
#include "engine/tesspass/TessPassBase.h"

#include <cstdint>

namespace ZEPH
{
class Camera;
struct Color;

// The lit, fogged passes of models and items: their shared uniforms, the frame's values and
// the placement of one renderable in the world or in the first-person frame.
class LitTessPass : public TessPassBase
{
protected:
    LitTessPass() = default;
    ~LitTessPass() = default;

    void lookUpLitLocations();
    // Brings the current camera up to date, takes the given view-projection or the camera's,
    // and sets the frame uniforms (world identity, scene fog and lights, brightness 1).
    void beginLitFrame(const Matrix4* viewProjection);
    // "matWVP", "fogParam" and "matWorld" of one renderable: the first-person frame's
    // F x W x P2 with the fog's third vector zero, or W x the frame's view-projection.
    void placeRenderable(const Matrix4& world, bool firstPerson);
    void setBrightness(const Color& color) const;
    void setEnchantMatrices(std::int32_t first, std::int32_t second) const;

    std::int32_t m_nMatWVP = 0;
    std::int32_t m_nMatWorld = 0;
    std::int32_t m_nFogParam = 0;
    std::int32_t m_nMainLightDir = 0;
    std::int32_t m_nMainLightColor = 0;
    std::int32_t m_nSubLightDir = 0;
    std::int32_t m_nSubLightColor = 0;
    std::int32_t m_nBrightness = 0;
    std::int32_t m_nAmbient = 0;

private:
    Camera* m_pFrameCamera = nullptr;
    Matrix4 m_frameViewProjection;
    Vector4 m_firstPersonFog[3] = {};
};
}
