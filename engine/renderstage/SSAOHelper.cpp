/*
 * Draws ambient occlusion in two full-screen passes: the G-buffer's depth and normals give a raw
 * term in RTI_SSAO, which the second pass blurs into RTI_SSAOBlur for getOcclusionTexture to hand
 * out. initialize has to come first, as render returns at once until the kernel, the noise and
 * both materials are built. The materials hold the addresses of member fields, so render only
 * rewrites the matrices and m_screenSize before a draw and adds no parameter again.
 */
#include "engine/renderstage/SSAOHelper.h"

#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/ScreenSampler.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"

#include <random>

namespace ZEPH
{
namespace
{
// Units of the SSAO material (depth, normals) and of the blur (the raw occlusion).
const std::int32_t kSSAOUnits[] = {0, 1};

// The next output over 2^32, in float: a value in [0, 1].
float uniformOf(std::mt19937& random) { return static_cast<float>(random()) / 4294967296.0f; }

// Looked up by id at each use, so no pointer to a target is kept between frames; null while the
// target is absent.
Texture* ssaoColourOf(RenderTargetManager& targets, std::uint32_t id)
{
    RenderTarget* target = targets.findRenderTarget(id);
    return target != nullptr ? target->getColourTexture(0) : nullptr;
}

Vector2 ssaoSizeOf(RenderTargetManager& targets, std::uint32_t id)
{
    RenderTarget* target = targets.findRenderTarget(id);
    return target != nullptr ? Vector2(static_cast<float>(target->getWidth()), static_cast<float>(target->getHeight()))
                             : Vector2(0.0f, 0.0f);
}
}

// The divisor 4096 is 64 squared and so belongs to KernelSize: j = 0 gives 0.1, j = 32 gives 0.1 +
// 0.9 * 0.25 = 0.325, and the last sample, j = 63, about 0.972.
float SSAOHelper::kernelScale(std::size_t j)
{
    const float t = static_cast<float>(j * j) * (1.0f / 4096.0f);
    return 0.1f + 0.9f * t;
}

bool SSAOHelper::initialize(GPUBuffer* vertices, GPUBuffer* indices)
{
    // A later call ignores its buffers and leaves the kernel and noise vectors alone, whose
    // addresses the SSAO material was given.
    if (m_bInitialised)
        return true;
    // Kernel and noise come before the SSAO material, which takes their data pointers and fixed
    // counts.
    buildKernelAndNoise();
    buildSSAOMaterial(vertices, indices);
    buildBlurMaterial(vertices, indices);
    m_bInitialised = true;
    return true;
}

void SSAOHelper::buildKernelAndNoise()
{
    std::mt19937 random;
    m_kernel.clear();
    m_kernel.reserve(KernelSize);
    for (std::size_t j = 0; j < KernelSize; ++j)
    {
        // Named one by one to fix the order of the draws: as arguments of one call their order
        // would be unspecified, and the kernel could differ between compilers.
        const float u1 = uniformOf(random);
        const float u2 = uniformOf(random);
        const float u3 = uniformOf(random);
        const float u4 = uniformOf(random);
        const float scale = kernelScale(j);
        // x and y fall on both sides of 0 while z stays at or above it, which makes the
        // hemisphere. With j = 32, u1 = 0.5, u2 = 0.75, u3 = 0.25 and u4 = 0.5 the sample is
        // (-0.08125, 0.08125, 0.08125).
        m_kernel.emplace_back((2.0f * u3 - 1.0f) * u4 * scale, (2.0f * u2 - 1.0f) * u4 * scale, u1 * u4 * scale);
    }
    m_noise.clear();
    m_noise.reserve(NoiseSize);
    for (std::size_t i = 0; i < NoiseSize; ++i)
    {
        const float a = uniformOf(random);
        const float b = uniformOf(random);
        // z stays 0, so the noise vectors lie in the xy plane, with x and y from -1 to 1.
        m_noise.emplace_back(2.0f * b - 1.0f, 2.0f * a - 1.0f, 0.0f);
    }
}

void SSAOHelper::buildSSAOMaterial(GPUBuffer* vertices, GPUBuffer* indices)
{
    m_ssao.build(Material::create("SSAOMaterial"), "SSAO", 3, vertices, indices);
    Material& material = *m_ssao.material;
    // The 8 equals the number of parameters added below, as the 2 does for the blur; keep them in
    // step.
    material.clearShaderParams(8);
    material.addShaderParam("gDepthTexture", SPT_TEXTURE, &kSSAOUnits[0], 1, 0);
    material.addShaderParam("gNormal", SPT_TEXTURE, &kSSAOUnits[1], 1, 0);
    material.addShaderParam("noiseDirection", SPT_VEC3, m_noise.data(), static_cast<std::int32_t>(NoiseSize), 0);
    material.addShaderParam("ssaoKernel", SPT_VEC3, m_kernel.data(), static_cast<std::int32_t>(KernelSize), 0);
    // Copies of the current camera's matrices, taken at each render: a camera may go before
    // the helper does.
    material.addShaderParam("projection", SPT_MAT4, &m_projection, 1, 0);
    material.addShaderParam("view", SPT_MAT4, &m_view, 1, 0);
    material.addShaderParam("screenSize", SPT_VEC2, &m_screenSize, 1, 0);
    material.addShaderParam("inverseProjectionMatrix", SPT_MAT4, &m_inverseProjection, 1, 0);
}

void SSAOHelper::buildBlurMaterial(GPUBuffer* vertices, GPUBuffer* indices)
{
    m_blur.build(Material::create("SSAOBlurMaterial"), "SSAOBlur", 0, vertices, indices);
    Material& material = *m_blur.material;
    material.setSamplerState(0, screenSampler(SamplerState::FO_POINT));
    material.clearShaderParams(2);
    material.addShaderParam("ssaoInput", SPT_TEXTURE, &kSSAOUnits[0], 1, 0);
    material.addShaderParam("screenSize", SPT_VEC2, &m_screenSize, 1, 0);
}

void SSAOHelper::render()
{
    RenderTargetManager* targets = RenderTargetManager::current();
    if (targets == nullptr || !m_bInitialised)
        return;
    if (!m_bTargetsReady)
        m_bTargetsReady = targets->initSSAORT();
    if (!m_bTargetsReady)
        return;

    // Both passes write every texel of their target with blending off: neither is cleared.
    targets->beginRenderTarget(RTI_SSAO, false, Color(), false, 1.0f, false, 0);
    // The first pass works at the G-buffer's size, (0, 0) when there is none.
    m_screenSize = ssaoSizeOf(*targets, RTI_GBuffer);
    const Camera* camera = Camera::getActiveCamera();
    // Without an active camera all three matrices are the identity, so none is left over from an
    // earlier frame.
    m_projection = camera != nullptr ? camera->getProjectionMatrix() : Matrix4::IDENTITY;
    m_view = camera != nullptr ? camera->getViewMatrix() : Matrix4::IDENTITY;
    m_inverseProjection = m_projection;
    m_inverseProjection.inverse();
    Material& ssao = *m_ssao.material;
    ssao.clearTexture(0);
    ssao.clearTexture(1);
    RenderTarget* gBuffer = targets->findRenderTarget(RTI_GBuffer);
    ssao.setTexture(0, gBuffer != nullptr ? gBuffer->getDepthTexture() : nullptr);
    ssao.setTexture(1, ssaoColourOf(*targets, RTI_GBuffer));
    m_ssao.draw();

    targets->beginRenderTarget(RTI_SSAOBlur, false, Color(), false, 1.0f, false, 0);
    // Both materials point at the same m_screenSize, so it may change to the SSAO target's size
    // only after the first draw.
    m_screenSize = ssaoSizeOf(*targets, RTI_SSAO);
    Material& blur = *m_blur.material;
    blur.clearTexture(0);
    blur.setTexture(0, ssaoColourOf(*targets, RTI_SSAO));
    // The blur target is the last one begun here; whatever draws next has to begin its own.
    m_blur.draw();
}

Texture* SSAOHelper::getOcclusionTexture() const
{
    const SceneManager* scene = SceneManager::Instance();
    RenderTargetManager* targets = RenderTargetManager::current();
    // render does not look at the intensity: at 0 it still draws when called, and only the result
    // is withheld here.
    if (scene == nullptr || targets == nullptr || scene->sceneSettings().ssaoIntensity <= 0.0f)
        return nullptr;
    return ssaoColourOf(*targets, RTI_SSAOBlur);
}
}
