/*
 * Sets up and draws the effects that need a single full-screen draw. Set-up builds a material over
 * the stage's quad and registers the addresses of the values its shader reads; a draw brings those
 * values up to date from the settings, the camera or the stage's timer and ends in
 * drawThroughScratch. Some passes bind the scene colour anew in the callback they give to that
 * function, while others bind it once in set-up and give none.
 */
#include "engine/renderstage/SingleDrawPasses.h"

#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/PostProcessInputs.h"
#include "engine/renderstage/PostProcessRenderStage.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/texture/Texture.h"

namespace ZEPH
{
namespace
{
// Null when no target manager is current: sceneColourSize turns that into a size of 0 x 0, while
// bindScene hands it on to the material.
Texture* sceneColour()
{
    RenderTargetManager* targets = RenderTargetManager::current();
    return targets != nullptr ? colourOf(*targets, RTI_LDRSceneColorMap) : nullptr;
}

// Width and height of the scene colour's texture, as the passes that need them read them.
Vector2 sceneColourSize()
{
    const Texture* scene = sceneColour();
    if (scene == nullptr)
        return Vector2(0.0f, 0.0f);
    return Vector2(static_cast<float>(scene->getWidth()), static_cast<float>(scene->getHeight()));
}

// Dereferences the root without a check, so it belongs in code reached through draw, which has
// found the root already.
const RenderSwitches& switches() { return Root::Instance()->getRenderSettings().switches(); }

void bindScene(Material& material, std::int32_t unit) { material.setTexture(unit, sceneColour()); }
}

// The gate for every drawPass: those bodies use the material and the root without testing them, so
// callers should come through here.
void SingleDrawPass::draw()
{
    if (m_pass.material && Root::Instance() != nullptr)
        drawPass();
}

// The reference returned is to the material that m_pass now holds, so the set-up methods add their
// parameters and textures straight to it.
Material& SingleDrawPass::build(PostProcessRenderStage& stage, const char* materialName, const char* programName,
                                std::int32_t sampledUnits)
{
    m_pass.build(Material::create(materialName), programName, sampledUnits, stage.getQuad().vertices.get(),
                 stage.getQuad().indices.get());
    return *m_pass.material;
}

void MotionBlurPass::setUp(PostProcessRenderStage& stage)
{
    Material& material = build(stage, "MaterialMotionBlurComposition", "MotionBlur", 2);
    // The count equals the number of parameters added below, so a further uniform raises it as
    // well.
    material.clearShaderParams(4);
    material.addShaderParam("ScnSamp", SPT_TEXTURE, &kPassUnits[0], 1, 0);
    material.addShaderParam("Strength", SPT_FLOAT, &m_fStrength, 1, 0);
    material.addShaderParam("camPosOld", SPT_VEC3, &m_camPosOld, 1, 0);
    material.addShaderParam("camPosNew", SPT_VEC3, &m_camPosNew, 1, 0);
}

void MotionBlurPass::drawPass()
{
    m_fStrength = 1.0f;
    // Without a current camera both positions keep the values of the last draw.
    if (const Camera* camera = currentCamera())
    {
        m_camPosOld = camera->getPreviousPosition();
        m_camPosNew = camera->getPosition();
    }
    Material& material = *m_pass.material;
    material.modifyShaderParam("camPosOld", SPT_VEC3, &m_camPosOld, 1, 0);
    material.modifyShaderParam("camPosNew", SPT_VEC3, &m_camPosNew, 1, 0);
    material.modifyShaderParam("Strength", SPT_FLOAT, &m_fStrength, 1, 0);
    drawThroughScratch(m_pass, [](Material& bound) { bindScene(bound, 0); });
}

void RadialBlurPass::setUp(PostProcessRenderStage& stage)
{
    Material& material = build(stage, "MaterialRadialBlurComposition", "RadialBlur", 2);
    material.clearShaderParams(4);
    material.addShaderParam("ScnSamp", SPT_TEXTURE, &kPassUnits[0], 1, 0);
    material.addShaderParam("strength", SPT_FLOAT, &m_fStrength, 1, 0);
    material.addShaderParam("blurCenter", SPT_VEC2, &m_centre, 1, 0);
    material.addShaderParam("screenSize", SPT_VEC2, &m_screenSize, 1, 0);
}

void RadialBlurPass::drawPass()
{
    const RenderSwitches& root = switches();
    m_fStrength = root.radialBlurStrength;
    m_centre = Vector2(root.radialBlurCenter[0], root.radialBlurCenter[1]);
    Material& material = *m_pass.material;
    material.modifyShaderParam("strength", SPT_FLOAT, &m_fStrength, 1, 0);
    material.modifyShaderParam("blurCenter", SPT_VEC2, &m_centre, 1, 0);
    // The size and the scene texture are both looked up inside the callback, so they describe the
    // same scene colour at the time it runs; a 1280 x 720 texture gives (1280, 720).
    drawThroughScratch(m_pass, [this](Material& bound) {
        m_screenSize = sceneColourSize();
        bound.modifyShaderParam("screenSize", SPT_VEC2, &m_screenSize, 1, 0);
        bindScene(bound, 0);
    });
}

// The count passed in must include the three parameters added here: the vignette asks for 3, the
// speed lines for 4 because they add one of their own afterwards. The mask loaded here is given
// back by release.
Material& MaskedPass::buildMasked(PostProcessRenderStage& stage, const char* materialName, const char* programName,
                                  const char* maskName, std::size_t paramCount)
{
    Material& material = build(stage, materialName, programName, 2);
    material.clearShaderParams(paramCount);
    material.addShaderParam("Mask", SPT_TEXTURE, &kPassUnits[0], 1, 0);
    material.addShaderParam("ScnSamp", SPT_TEXTURE, &kPassUnits[1], 1, 0);
    material.addShaderParam("Strength", SPT_FLOAT, &m_fStrength, 1, 0);
    m_pMask = loadPassTexture(maskName);
    return material;
}

void MaskedPass::release()
{
    releasePassTexture(m_pMask);
    // The base call releases m_pass; an override that left it out would give back only its own
    // texture.
    SingleDrawPass::release();
}

void VignettePass::setUp(PostProcessRenderStage& stage)
{
    buildMasked(stage, "MaterialVignetteComposition", "Vignette", "vignette.png", 3);
}

void VignettePass::drawPass()
{
    m_fStrength = Root::Instance()->getRenderSettings().getVignetteStrength();
    m_pass.material->modifyShaderParam("Strength", SPT_FLOAT, &m_fStrength, 1, 0);
    drawThroughScratch(m_pass, [this](Material& bound) {
        bound.clearTexture(0);
        bound.clearTexture(1);
        bound.setTexture(0, m_pMask);
        bindScene(bound, 1);
    });
}

void GlitchPass::setUp(PostProcessRenderStage& stage)
{
    // Kept because draw takes no arguments and drawPass reads the stage's glitch timer, so the
    // stage has to outlive the draws of this pass.
    m_pStage = &stage;
    Material& material = build(stage, "MaterialGlitchComposition", "Glitch", 1);
    material.clearShaderParams(3);
    material.addShaderParam("texSampler", SPT_TEXTURE, &kPassUnits[0], 1, 0);
    material.addShaderParam("timer", SPT_FLOAT, &stage.getGlitchTimer(), 1, 0);
    material.addShaderParam("screenSize", SPT_VEC2, &m_screenSize, 1, 0);
}

void GlitchPass::drawPass()
{
    drawThroughScratch(m_pass, [this](Material& bound) {
        m_screenSize = sceneColourSize();
        bound.modifyShaderParam("timer", SPT_FLOAT, &m_pStage->getGlitchTimer(), 1, 0);
        bound.modifyShaderParam("screenSize", SPT_VEC2, &m_screenSize, 1, 0);
        bindScene(bound, 0);
    });
}

void ColourLookupPass::setUp(PostProcessRenderStage& stage)
{
    Material& material = build(stage, "MaterialLut", "Lut", 2);
    material.clearShaderParams(2);
    material.addShaderParam("ScnSamp", SPT_TEXTURE, &kPassUnits[0], 1, 0);
    material.addShaderParam("Lookup", SPT_TEXTURE, &kPassUnits[1], 1, 0);
    // Bound once, since drawPass gives no callback that would bind the scene again.
    bindScene(material, 0);
}

void ColourLookupPass::drawPass()
{
    const String& name = switches().lutTextureName;
    // The lookup is exchanged only when the name differs from the loaded one. If the settings go
    // from "a.png" to "b.png", the next draw gives back the first texture, loads the second and
    // binds it to unit 1; the draws after that skip all of this until the name changes again.
    if (name != m_strName)
    {
        m_strName = name;
        releasePassTexture(m_pLookup);
        m_pLookup = loadPassTexture(m_strName);
        m_pass.material->setTexture(1, m_pLookup);
    }
    drawThroughScratch(m_pass, nullptr);
}

void ColourLookupPass::release()
{
    releasePassTexture(m_pLookup);
    // Forgetting the name makes the first draw after a new set-up see a named lookup as changed.
    // With the old name kept, the new material would never get its texture on unit 1.
    m_strName.clear();
    SingleDrawPass::release();
}

void TorchPass::setUp(PostProcessRenderStage& stage)
{
    Material& material = buildMasked(stage, "MaterialPatternTorch", "PatternTorch", "roundgradient.png", 3);
    material.setTexture(0, m_pMask);
    bindScene(material, 1);
}

void TorchPass::drawPass()
{
    // This is the member whose address buildMasked registered as "Strength".
    m_fStrength = switches().patternTorchStrength;
    drawThroughScratch(m_pass, nullptr);
}

void SpeedLinePass::setUp(PostProcessRenderStage& stage)
{
    Material& material = buildMasked(stage, "MaterialPatternSpeedLine", "PatternSpeedLine", "radiation.png", 4);
    // The fourth parameter, after the three from buildMasked; it is given the address of the index
    // that drawPass advances.
    material.addShaderParam("Rotate", SPT_INT, &m_nFrameIndex, 1, 0);
    material.setTexture(0, m_pMask);
    bindScene(material, 1);
}

void SpeedLinePass::drawPass()
{
    const Root& root = *Root::Instance();
    m_fStrength = root.getRenderSettings().switches().patternSpeedLine[0];
    m_fInterval = root.getRenderSettings().switches().patternSpeedLine[1];
    // Microseconds to seconds: 2500000 becomes 2.5.
    const double now = static_cast<double>(root.elapsedMicroseconds()) * 0.000001;
    // At most one step is made per draw. With an interval of 0.3 and the last change at 2.0, a
    // draw at 2.2 keeps the index, and one at 2.5 advances it and counts the next interval from
    // 2.5. A long pause therefore moves the rays one step, not several.
    if (now > m_lastChange + m_fInterval)
    {
        // Runs 0, 1, 2, 3 and back to 0.
        m_nFrameIndex = (m_nFrameIndex + 1) % 4;
        m_lastChange = now;
    }
    drawThroughScratch(m_pass, nullptr);
}

void CoverPass::setUp(PostProcessRenderStage& stage)
{
    Material& material = build(stage, "MaterialTopBottomCover", "TopBottomCover", 1);
    material.clearShaderParams(3);
    material.addShaderParam("ScnSamp", SPT_TEXTURE, &kPassUnits[0], 1, 0);
    material.addShaderParam("CoverColor", SPT_VEC4, &m_colour, 1, 0);
    material.addShaderParam("height", SPT_FLOAT, &m_fHeight, 1, 0);
    bindScene(material, 0);
}

void CoverPass::drawPass()
{
    const RenderSwitches& root = switches();
    // Read again on each draw, so changed settings reach the registered members without a new
    // set-up.
    m_fHeight = root.topBottomCoverHeight;
    m_colour = Vector4(root.topBottomCoverColor[0], root.topBottomCoverColor[1], root.topBottomCoverColor[2],
                       root.topBottomCoverColor[3]);
    drawThroughScratch(m_pass, nullptr);
}
}
