#pragma once

#include "engine/math/Matrix4.h"
#include "engine/tess/TessObject.h"

namespace ZEPH
{
// Sky planes: positions only, lit by the ambient colour and fogged.
class TessObject_Sky : public TessObject
{
public:
    using TessObject::TessObject;

    void endPolygon() override;
    void initMaterial() override;
    std::uint16_t getVertexSize() override { return m_nVertexSize = VertexSize; }

    static constexpr std::uint16_t VertexSize = 12;
};

// The sky cube drawn between the opaque and the translucent scene, blending the scene's two
// sky textures through its own view-projection (set by setSkyboxViewProjection).
class TessObject_Skybox : public TessObject
{
public:
    TessObject_Skybox(TessManager* owner, const String& name);

    // Nothing while the scene's first sky texture is missing or not ready.
    void render(Renderer& renderer) override;
    void endPolygon() override;
    void initMaterial() override;
    std::uint16_t getVertexSize() override { return m_nVertexSize = TessObject_Sky::VertexSize; }
    bool isSkybox() const override { return true; }

    // The rotation, transition and brightness of the scene's sky information.
    void updateFromSky();

    Matrix4 rotation = Matrix4::IDENTITY;
    float transition = 0.0f;
    Vector4 brightness{1.0f, 1.0f, 1.0f, 1.0f};
};

// Every skybox's "matWVP" reads this matrix.
void setSkyboxViewProjection(const Matrix4& matrix);
const Matrix4& getSkyboxViewProjection();
}
