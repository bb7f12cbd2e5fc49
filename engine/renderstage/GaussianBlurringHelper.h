#pragma once

#include "engine/math/Vector4.h"

#include <cstdint>

namespace ZEPH
{
class GPUBuffer;

// The two-pass separable Gaussian blur of the bloom: the bright-pass target 17 blurred
// horizontally into 18, then vertically into 19. The filter is computed on the CPU with linear
// sampling (one tap covers two texels) and rebuilt, with the pixel shader recompiled for its
// tap count, only when the target size or a parameter changes. Process-wide state over the
// post-process stage's quad; main thread only.
class GaussianBlurringHelper
{
public:
    static constexpr std::uint64_t MaxSamples = 7;

    struct FilterParam
    {
        float deviation = 7.0f;
        float mean = 0.0f;
        float multiplier = 1.0f;
        std::uint64_t samples = MaxSamples;
    };

    // Replaces the material and the renderable over the given quad, which the caller keeps.
    static bool initialize(GPUBuffer* vertices, GPUBuffer* indices);
    static void destroy();
    // The next request computes the filter again and recompiles; the sample count is kept.
    static void resetFilterCache();
    // Both filters for a target of width x height texels. A count above MaxSamples is logged
    // and clamped to it. Inline: a frame asks twice, and the repeated request is the common case.
    static void calculateBlurringFilter(std::uint32_t width, std::uint32_t height, const FilterParam& param)
    {
        if (!s_lastRequest.matches(width, height, param))
            computeFilter(width, height, param);
    }
    static float gaussian(float x, float mean, float deviation);
    // Blurs target 17; answers 19, the target holding the result.
    static std::uint32_t render(const FilterParam& param);

    // Entry i: (offset x, offset y, weight, 0) in texture coordinates; entry 0 is the centre.
    static const Vector4* horizontalFilter();
    static const Vector4* verticalFilter();
    // How often the pixel shader was set to be rebuilt for a new filter.
    static std::uint64_t getShaderRebuildCount();

private:
    // The request the filters were computed for, as made (a clamped count included).
    struct Request
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        FilterParam param{0.0f, 0.0f, 0.0f, MaxSamples};

        bool matches(std::uint32_t w, std::uint32_t h, const FilterParam& p) const
        {
            return width == w && height == h && param.deviation == p.deviation && param.mean == p.mean &&
                   param.multiplier == p.multiplier && param.samples == p.samples;
        }
    };

    static Request s_lastRequest;

    [[gnu::noinline]] static void computeFilter(std::uint32_t width, std::uint32_t height,
                                                   const FilterParam& param);
};

// Outside the class: a member's initialisers are not usable until its class is complete.
inline GaussianBlurringHelper::Request GaussianBlurringHelper::s_lastRequest;
}
