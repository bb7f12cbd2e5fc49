/*
 * Fills the uniforms shared by lit and fogged passes. A pass calls lookUpLitLocations when its
 * program is set and beginLitFrame once per frame; after that, placeRenderable and setBrightness
 * override the frame's defaults for each record. The camera and view-projection saved by
 * beginLitFrame are what placeRenderable works from, so that order matters.
 */
#include "engine/tesspass/LitTessPass.h"

#include "engine/math/Color.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/TessFrameValues.h"

namespace ZEPH
{
namespace
{
constexpr Color kNeutralBrightness{1.0f, 1.0f, 1.0f, 1.0f};
}

void LitTessPass::lookUpLitLocations()
{
    m_nMatWVP = locate("matWVP");
    m_nMatWorld = locate("matWorld");
    m_nFogParam = locate("fogParam");
    m_nMainLightDir = locate("mainLightDir");
    m_nMainLightColor = locate("mainLightColor");
    m_nSubLightDir = locate("subLightDir");
    m_nSubLightColor = locate("subLightColor");
    m_nBrightness = locate("brightness");
    m_nAmbient = locate("ambient");
}

void LitTessPass::beginLitFrame(const Matrix4* viewProjection)
{
    m_pFrameCamera = Camera::getActiveCamera();
    // Must come before the matrices are read from the camera here and in placeRenderable.
    m_pFrameCamera->update();
    m_frameViewProjection = viewProjectionOf(viewProjection, *m_pFrameCamera);
    const TessFrameValues& values = frameValues();
    // Built once per frame so that first-person records can switch fog without composing it again.
    m_firstPersonFog[0] = values.fog[0];
    m_firstPersonFog[1] = values.fog[1];
    m_firstPersonFog[2] = Vector4();

    setMatrix(m_nMatWVP, m_frameViewProjection);
    setMatrix(m_nMatWorld, Matrix4::IDENTITY);
    setVector4s(m_nFogParam, values.fog, 3);
    setVector3(m_nMainLightDir, &values.mainLightDirection);
    setVector4s(m_nMainLightColor, &values.mainLightColor, 1);
    setVector3(m_nSubLightDir, &values.subLightDirection);
    setVector4s(m_nSubLightColor, &values.subLightColor, 1);
    setVector4s(m_nAmbient, &values.ambient, 1);
    setBrightness(kNeutralBrightness);
}

void LitTessPass::placeRenderable(const Matrix4& world, bool firstPerson)
{
    if (firstPerson)
    {
        // Goes through the first-person matrix and the camera's second projection, so the
        // view-projection passed to beginLitFrame has no effect on these records.
        setMatrix(m_nMatWVP,
                  frameValues().firstPersonMatrix * world * m_pFrameCamera->getSecondProjectionMatrix());
        setVector4s(m_nFogParam, m_firstPersonFog, 3);
    }
    else
    {
        setMatrix(m_nMatWVP, world * m_frameViewProjection);
        // Restores the scene fog, which a first-person record earlier in the queue would have
        // replaced.
        setVector4s(m_nFogParam, frameValues().fog, 3);
    }
    // Both branches pass the plain world matrix here; the first-person matrix enters matWVP alone.
    setMatrix(m_nMatWorld, world);
}

void LitTessPass::setBrightness(const Color& color) const
{
    setVector4s(m_nBrightness, &color, 1);
}

void LitTessPass::setEnchantMatrices(std::int32_t first, std::int32_t second) const
{
    // The caller passes the two locations, since lookUpLitLocations does not look them up.
    setMatrix(first, frameValues().enchantTextureMatrix1);
    setMatrix(second, frameValues().enchantTextureMatrix2);
}
}
