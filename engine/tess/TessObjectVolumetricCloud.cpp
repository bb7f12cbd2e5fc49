/*
 * Draws a cloud box in two steps that share one vertex buffer: renderExtraPass renders it with the
 * cloud material, and render draws the same box again, sampling the cloud target and blending it
 * over the scene. initMaterial comes first, because endPolygon needs the cloud program for the
 * second render input. buildBox fills the vertices, endPolygon uploads them, and later buildBox
 * calls without build only rewrite heights. Within a frame renderExtraPass has to precede render,
 * which hides the node that renderExtraPass requires to be visible.
 */
#include "engine/tess/TessObjectVolumetricCloud.h"

#include "engine/debug/GameClock.h"
#include "engine/math/PeriodicPhase.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SamplerState.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessObjectSun.h"
#include "engine/tesspass/TessSectionRenderable.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "engine/texture/Texture.h"

#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kCloudUnit = 0;
constexpr float kBoxHeightTolerance = 0.00001f;
// Also the top quad's offset from the box's first quad, since buildBox adds the sides before it.
constexpr std::uint32_t kSideQuads = 4;
// The noise drifts a world unit a second along x and repeats every 256.
constexpr double kDriftPeriodSeconds = 256.0;

// The pass samples the noise at the world's xz / 256: it repeats, or the clouds hold only near
// the origin.
SamplerState::SamplerDesc wrappedWithoutMipmaps(const Material& material)
{
    SamplerState::SamplerDesc sampler;
    if (const auto current = material.getSamplerState(kCloudUnit))
        sampler = current->getDesc();
    sampler.mipFilter = SamplerState::FO_NONE;
    sampler.addrUMode = sampler.addrVMode = sampler.addrWMode = SamplerState::AM_WRAP;
    return sampler;
}

// The vertices are kept as raw bytes, so the value goes in by memcpy, which needs no float
// alignment. Float 1 lands at byte 4 of the vertex.
void setFloatAt(std::uint8_t* vertex, std::size_t floatIndex, float value)
{
    std::memcpy(vertex + floatIndex * sizeof(float), &value, sizeof(float));
}
}

TessObject_VolumetricCloud::TessObject_VolumetricCloud(TessManager* owner, const String& name)
    : TessObject(owner, name)
{
}

TessObject_VolumetricCloud::~TessObject_VolumetricCloud()
{
    deleteCloudInput();
    releaseTextureReference(m_pNoiseTexture);
}

// The input borrows the object's vertex buffer and the quad index buffer, so they are detached
// before it is deleted. Nulling the pointer lets endPolygon and the destructor both call this.
void TessObject_VolumetricCloud::deleteCloudInput()
{
    if (m_pCloudInput != nullptr)
        m_pCloudInput->clearBuffers();
    delete m_pCloudInput;
    m_pCloudInput = nullptr;
}

// Sets up the inherited material for the composite and a second one for the cloud pass. Most
// parameters are registered by the address of a member, so those members have to live as long as
// the materials; matWorld starts at the identity and is replaced through setVolumeSceneNode.
void TessObject_VolumetricCloud::initMaterial()
{
    static constexpr std::int32_t kUnit = kCloudUnit;
    makeMaterial("MaterialVolumetricCloudBlend", "Tess_VolumetricCloudBlend");
    Material& composite = *getMaterial();
    addViewParams(composite, false, false);
    composite.addShaderParam("texSampler", SPT_TEXTURE, &kUnit, 1, 0);
    composite.addShaderParam("screenSize", SPT_VEC2, screenSize, 1, 0);

    m_pCloudMaterial = Material::create("MaterialVolumetricCloud");
    Material& cloud = *m_pCloudMaterial;
    cloud.setShaderProgram("Tess_VolumetricCloud");
    m_pCloudProgram = cloud.getShaderProgram();
    cloud.addShaderParam("matWorld", SPT_MAT4, Matrix4::IDENTITY.m, 1, 0);
    addViewParams(cloud, true, false);
    cloud.addShaderParam("texSampler", SPT_TEXTURE, &kUnit, 1, 0);
    cloud.addShaderParam("cameraPosition", SPT_VEC3, &Camera::getSharedViewPosition().x, 1, 0);
    cloud.addShaderParam("cloudHeightMin", SPT_FLOAT, &cloudHeightMin, 1, 0);
    cloud.addShaderParam("cloudHeightMax", SPT_FLOAT, &cloudHeightMax, 1, 0);
    cloud.addShaderParam("currTime", SPT_FLOAT, &currentTime, 1, 0);
    cloud.addShaderParam("density", SPT_FLOAT, &density, 1, 0);
    cloud.addShaderParam("colorMin", SPT_VEC3, &colourMin.x, 1, 0);
    cloud.addShaderParam("colorMax", SPT_VEC3, &colourMax.x, 1, 0);
}

void TessObject_VolumetricCloud::endPolygon()
{
    // The vertices stay: buildBox reshapes them later.
    uploadQuads(TessVertexLayouts::position(), m_nQuadCount);
    // A repeated endPolygon replaces the earlier cloud input. The new one takes its counts and
    // topology from renderInput, so both passes draw the same quads.
    deleteCloudInput();
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || renderInput == nullptr)
        return;
    m_pCloudInput = renderer->createRenderInput(TessVertexLayouts::position(), m_pCloudProgram);
    if (m_pCloudInput == nullptr)
        return;
    m_pCloudInput->setBuffers(m_pVertexBuffer, m_nVertexSize, quadIndexBuffer(), 2);
    m_pCloudInput->vertexCount = renderInput->vertexCount;
    m_pCloudInput->indexCount = renderInput->indexCount;
    m_pCloudInput->topology = renderInput->topology;
}

void TessObject_VolumetricCloud::setNoiseTexture(const String& name)
{
    // The new texture is loaded before the old reference is released, so setting the same name
    // again does not give up the old reference first.
    Texture* texture = loadTessObjectTexture(name);
    releaseTextureReference(m_pNoiseTexture);
    m_pNoiseTexture = texture;
    if (m_pCloudMaterial == nullptr)
        return;
    // Starts from the unit's present sampler so that its other settings survive; applyPassStates
    // adds the wrapping before each draw.
    SamplerState::SamplerDesc sampler;
    if (const auto current = m_pCloudMaterial->getSamplerState(kCloudUnit))
        sampler = current->getDesc();
    sampler.mipFilter = SamplerState::FO_NONE;
    m_pCloudMaterial->setSamplerState(kCloudUnit, sampler);
    if (m_pNoiseTexture != nullptr)
        m_pCloudMaterial->setTexture(kCloudUnit, m_pNoiseTexture);
}

void TessObject_VolumetricCloud::setVolumeSceneNode(SceneNode* volumeNode)
{
    if (m_pCloudMaterial == nullptr)
        return;
    const Matrix4& world = volumeNode != nullptr ? volumeNode->getWorldMatrix() : Matrix4::IDENTITY;
    m_pCloudMaterial->modifyShaderParam("matWorld", SPT_MAT4, world.m, 1, 0);
}

void TessObject_VolumetricCloud::setCloudHeights(float minimum, float maximum)
{
    cloudHeightMin = minimum;
    cloudHeightMax = maximum;
}

// A built box is six quads: four sides, top, bottom. The sides walk the lower corners in a ring,
// and the modulo closes it: side 3 runs from corner 3 to corner 0. The bottom lists its corners in
// reverse so that it faces away from the top.
void TessObject_VolumetricCloud::buildBox(float height, bool build)
{
    const float w = BoxHalfWidth;
    if (build)
    {
        m_nBoxFirstQuad = m_nQuadCount;
        const Vector3 lower[4] = {{-w, 0, -w}, {w, 0, -w}, {w, 0, w}, {-w, 0, w}};
        for (std::uint32_t i = 0; i < kSideQuads; ++i)
        {
            const Vector3& a = lower[i];
            const Vector3& b = lower[(i + 1) % 4];
            addQuad(a, b, Vector3(b.x, height, b.z), Vector3(a.x, height, a.z));
        }
        addQuad(Vector3(-w, height, -w), Vector3(w, height, -w), Vector3(w, height, w), Vector3(-w, height, w));
        addQuad(lower[3], lower[2], lower[1], lower[0]);
        m_fLastBoxHeight = height;
        return;
    }
    // The last test makes sure the top quad exists before it is written: for a box starting at
    // quad 0 that is quad 4, so at least five quads are needed.
    if (std::fabs(height - m_fLastBoxHeight) > kBoxHeightTolerance && m_pVertices != nullptr &&
        m_nBoxFirstQuad + kSideQuads < m_nQuadCount)
    {
        // y is the second float of a vertex: the sides' upper corners are their last two.
        for (std::uint32_t q = 0; q < kSideQuads; ++q)
            for (std::uint32_t corner : {2u, 3u})
                setFloatAt(quadAt(m_nBoxFirstQuad + q) + corner * m_nVertexSize, 1, height);
        for (std::uint32_t corner = 0; corner < 4; ++corner)
            setFloatAt(quadAt(m_nBoxFirstQuad + kSideQuads) + corner * m_nVertexSize, 1, height);
        if (m_pVertexBuffer != nullptr)
        {
            // The whole vertex array is sent, not just the moved corners: a lone box is 6 x 4 x 12
            // = 288 bytes. A buffer too small for that gets its data replaced instead of updated
            // in place.
            const std::uint32_t bytes = m_nQuadCount * 4 * m_nVertexSize;
            if (bytes <= m_pVertexBuffer->getSize())
                m_pVertexBuffer->updateSubData(0, bytes, m_pVertices.get());
            else
                m_pVertexBuffer->updateData(0, Buffer(bytes, m_pVertices.get(), false));
        }
    }
    m_fLastBoxHeight = height;
}

void TessObject_VolumetricCloud::applyPassStates(Material& material) const
{
    RasterizerState::RasterizerDesc rasterizer = rasterizerDescOf(material);
    // From inside the box only the inner sides of its walls can be seen, so the front faces are
    // culled there; from outside the back faces are. Either way a pixel is covered by one layer of
    // the box and not blended twice.
    rasterizer.cullMode = cameraInside ? RasterizerState::CULL_FRONT : RasterizerState::CULL_BACK;
    material.setRasterizerState(rasterizer);
    material.setSamplerState(kCloudUnit, wrappedWithoutMipmaps(material));
}

void TessObject_VolumetricCloud::renderExtraPass()
{
    if (m_pSceneNode == nullptr || m_pCloudInput == nullptr || !m_pSceneNode->isVisible() || m_nQuadCount == 0 ||
        m_pCloudMaterial == nullptr)
        return;
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    // The time is reduced to the period in double and only then stored as float, which keeps the
    // drift smooth after long running: 300000 ms is 300 s, which becomes 44 s.
    currentTime = phaseInPeriod(static_cast<double>(GameClock::milliseconds()) * 0.001, kDriftPeriodSeconds);
    applyPassStates(*m_pCloudMaterial);
    if (m_pCloudMaterial->active())
        renderer->render(m_pCloudInput, true, false);
}

void TessObject_VolumetricCloud::render(Renderer& renderer)
{
    if (!canDraw() || m_nQuadCount == 0)
        return;
    RenderTargetManager* targets = RenderTargetManager::current();
    RenderTarget* cloudTarget = targets != nullptr ? targets->findRenderTarget(CloudTarget) : nullptr;
    Texture* clouds = cloudTarget != nullptr ? cloudTarget->getColourTexture(0) : nullptr;
    if (clouds == nullptr)
        return;
    if (RenderTarget* scene = targets->findRenderTarget(SceneTarget))
    {
        screenSize[0] = static_cast<float>(scene->getWidth());
        screenSize[1] = static_cast<float>(scene->getHeight());
    }
    Material& material = *getMaterial();
    BlendState::BlendDesc blend = blendDescOf(material);
    blend.blendEnable = true;
    // The cloud colour is added as it is and the scene is dimmed by the cloud's alpha, so the
    // target has to hold colour already multiplied by alpha. Cloud 0.3 with alpha 0.5 over scene
    // 0.8 gives 0.3 + 0.8 x 0.5 = 0.7.
    blend.srcBlend = blend.srcAlphaBlend = BlendState::BF_ONE;
    blend.dstBlend = blend.dstAlphaBlend = BlendState::BF_INV_SRC_ALPHA;
    material.setBlendState(blend);
    applyPassStates(material);
    DepthStencilState::DepthStencilDesc depth = depthDescOf(material);
    // With the camera inside, the faces drawn are the far walls, which scene geometry may well
    // cover; a depth test would then drop the clouds in front of that geometry.
    depth.depthEnable = !cameraInside;
    depth.writeDepth = false;
    depth.depthFunc = RenderState::CF_LESS_EQUAL;
    material.setDepthState(depth);
    if (!material.active())
        return;
    // The target owns its texture: bound for this draw only, not kept by the material.
    if (const auto& sampler = material.getSamplerState(kCloudUnit))
    {
        const std::uint32_t name = clouds->getDeviceName();
        sampler->applyToTexture(clouds->getType(), name, kCloudUnit, clouds->getLevelCount());
    }
    else
        renderer.bindTexture(kCloudUnit, clouds->getType(), clouds->getDeviceName());
    renderer.render(renderInput, true, false);
    renderer.bindTexture(kCloudUnit, clouds->getType(), 0);
    m_pSceneNode->setVisible(false);
}
}
