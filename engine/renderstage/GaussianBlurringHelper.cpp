/*
 * Computes the weights and offsets of a Gaussian filter and draws the bright-pass picture through
 * them twice, once along each axis. render starts both passes; each asks for the filter at its
 * source's size, copies its axis into the shared upload array and draws. The filter tables, the
 * upload array and the last request outlive single frames, so a repeated request costs a
 * comparison. A changed one recomputes both tables and has the pixel shader rebuilt.
 */
#include "engine/renderstage/GaussianBlurringHelper.h"

#include "engine/log/Log.h"
#include "engine/render/Shader.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/FullScreenPass.h"
#include "engine/renderstage/StageTiming.h"

#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::size_t kGaussianTaps = GaussianBlurringHelper::MaxSamples;
constexpr std::int32_t kGaussianSourceUnit = 0;
constexpr std::uint32_t kGaussianPixelSlot = 1;

struct GaussianState
{
    FullScreenPass pass;
    Vector4 horizontal[kGaussianTaps];
    Vector4 vertical[kGaussianTaps];
    // What the material's "gaussianFilter" reads; a pass copies one of the filters in.
    Vector4 upload[kGaussianTaps];
    std::uint64_t rebuilds = 0;
};

// Reached without a guard: both passes of every bloom read it.
GaussianState s_gaussian;

GaussianState& gaussianState() { return s_gaussian; }

const std::int32_t kGaussianSourceUnitValue = kGaussianSourceUnit;

// The filter's tap count in the pixel shader, rebuilt from its file at its next use.
void rebuildPixelShader(std::uint64_t samples)
{
    GaussianState& gaussian = gaussianState();
    ShaderProgram* program = gaussian.pass.material ? gaussian.pass.material->getShaderProgram() : nullptr;
    Shader* pixel = program != nullptr ? program->getShader(kGaussianPixelSlot) : nullptr;
    if (pixel == nullptr)
        return;
    // The macro is set before the file is given again, so that the rebuild takes up the new count.
    pixel->setMacro("BLUR_FILTER_NUMBER", static_cast<std::int32_t>(samples));
    program->setShaderFile(kGaussianPixelSlot, pixel->getFileName());
    ++gaussian.rebuilds;
}

void drawGaussianPass(std::uint32_t source, std::uint32_t target, const Vector4* filter,
              const GaussianBlurringHelper::FilterParam& param)
{
    RenderTargetManager* targets = RenderTargetManager::current();
    GaussianState& gaussian = gaussianState();
    RenderTarget* from = targets->getRenderTargetByID(source);
    if (from == nullptr || !gaussian.pass.material)
        return;
    targets->beginRenderTarget(target, false, Color(), false, 1.0f, false, 0);
    // This may refill the very table that filter points to, so the copy must come after it. When
    // both sources have the same size, the second pass finds the request unchanged.
    GaussianBlurringHelper::calculateBlurringFilter(from->getWidth(), from->getHeight(), param);
    std::memcpy(gaussian.upload, filter, sizeof(gaussian.upload));
    gaussian.pass.material->setTexture(kGaussianSourceUnit, from->getColourTexture(0));
    gaussian.pass.draw();
    targets->endRenderTarget(target);
}
}

bool GaussianBlurringHelper::initialize(GPUBuffer* vertices, GPUBuffer* indices)
{
    GaussianState& gaussian = gaussianState();
    gaussian.pass.build(Material::create("MaterialGaussianBlurring"), "GaussianBlur", 1, vertices, indices);
    Material& material = *gaussian.pass.material;
    material.clearShaderParams(2);
    material.addShaderParam("texSampler", SPT_TEXTURE, &kGaussianSourceUnitValue, 1, 0);
    // The material is tied to the upload array for good; switching axis means copying a table into
    // it, not registering another address.
    material.addShaderParam("gaussianFilter", SPT_VEC4, gaussian.upload, static_cast<std::int32_t>(kGaussianTaps), 0);
    return true;
}

void GaussianBlurringHelper::destroy() { gaussianState().pass.release(); }

void GaussianBlurringHelper::resetFilterCache()
{
    // The fresh request has zero width and height, so the next one for a real target cannot match
    // it.
    const std::uint64_t samples = s_lastRequest.param.samples;
    s_lastRequest = Request();
    s_lastRequest.param.samples = samples;
}

// The normal density, exp(-d * d / (2 * deviation * deviation)) / (deviation * sqrt(2 * pi)). With
// deviation 7 and x at the mean it is about 0.057. A deviation of zero gives a centre that is not
// finite, which computeFilter logs.
float GaussianBlurringHelper::gaussian(float x, float mean, float deviation)
{
    static const float s_fInverseRootTwoPi = 1.0f / std::sqrt(2.0f * 3.14159265358979f);
    const float s = 1.0f / deviation;
    const float d = x - mean;
    return std::exp(s * s * d * (d * -0.5f)) * (s_fInverseRootTwoPi * s);
}

void GaussianBlurringHelper::computeFilter(std::uint32_t width, std::uint32_t height, const FilterParam& requested)
{
    GaussianState& filters = gaussianState();
    FilterParam param = requested;
    const float centre = gaussian(0.0f, param.mean, param.deviation);
    if (!std::isfinite(centre) || !std::isfinite(param.multiplier) || param.samples > MaxSamples)
    {
        ZEPH_LOG_ERROR("Gaussian Blurring Parameter Exception!");
        // More taps than the tables hold would write past them.
        if (param.samples > MaxSamples)
            param.samples = MaxSamples;
    }
    filters.horizontal[0] = Vector4(0.0f, 0.0f, centre, 0.0f);
    filters.vertical[0] = Vector4(0.0f, 0.0f, centre, 0.0f);
    float sum = centre;
    for (std::uint64_t i = 1; i < param.samples; ++i)
    {
        // Tap i stands for texels 2i - 1 and 2i. Sampling between them, at their weighted mean,
        // lets linear filtering fetch both at once. With deviation 7 and mean 0, tap 1 has weights
        // of about 0.0564 and 0.0547, so its offset is about 1.49 texels; seven taps reach texel
        // 12.
        const float a = static_cast<float>(2 * i - 1);
        const float b = static_cast<float>(2 * i);
        const float ga = gaussian(a, param.mean, param.deviation);
        const float gb = gaussian(b, param.mean, param.deviation);
        const float weight = ga + gb;
        const float offset = (gb * b + ga * a) / weight;
        filters.horizontal[i] = Vector4(offset / static_cast<float>(width), 0.0f, weight, 0.0f);
        filters.vertical[i] = Vector4(0.0f, offset / static_cast<float>(height), weight, 0.0f);
        // Counted twice because the tap stands for both sides of the centre, which itself counts
        // once.
        sum += 2.0f * weight;
    }
    for (std::uint64_t j = 0; j < param.samples; ++j)
    {
        // Afterwards the centre plus twice the other weights equals the multiplier, so 1.0 keeps
        // the overall brightness. A single sample leaves just the centre, with the multiplier as
        // its weight.
        filters.horizontal[j].z = (1.0f / sum) * filters.horizontal[j].z * param.multiplier;
        filters.vertical[j].z = (1.0f / sum) * filters.vertical[j].z * param.multiplier;
    }
    // Takes the clamped count, so the shader's macro agrees with the entries filled above.
    rebuildPixelShader(param.samples);
    // The request as made, so that repeating it is a hit also when its count was clamped.
    s_lastRequest = Request{width, height, requested};
}

std::uint32_t GaussianBlurringHelper::render(const FilterParam& param)
{
    StageTiming timing("GaussianBlurringHelper");
    // drawGaussianPass uses the manager without checking it, so the check belongs here.
    if (RenderTargetManager::current() == nullptr)
        return RTI_BrightPassMap_HBlur;
    GaussianState& gaussian = gaussianState();
    // The target called VBlur receives the horizontal blur and is the source of the vertical one;
    // swapping the two calls would read it before this frame's picture is in it.
    drawGaussianPass(RTI_BrightPassMap, RTI_BrightPassMap_VBlur, gaussian.horizontal, param);
    drawGaussianPass(RTI_BrightPassMap_VBlur, RTI_BrightPassMap_HBlur, gaussian.vertical, param);
    return RTI_BrightPassMap_HBlur;
}

// Both tables keep the normalised values of the last computed request; entries beyond its sample
// count are not rewritten.
const Vector4* GaussianBlurringHelper::horizontalFilter() { return gaussianState().horizontal; }
const Vector4* GaussianBlurringHelper::verticalFilter() { return gaussianState().vertical; }
std::uint64_t GaussianBlurringHelper::getShaderRebuildCount() { return gaussianState().rebuilds; }
}
