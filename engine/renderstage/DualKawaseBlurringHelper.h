#pragma once

#include <cstdint>

namespace ZEPH
{
class GPUBuffer;
class Material;

// The dual Kawase blur of the bloom: the bright-pass target 17 down-sampled into 20 and
// up-sampled into 21, then once more through both for every further iteration. "Down" and
// "up" name the two kernels; the targets are of one size. Process-wide state over the
// post-process stage's quad; main thread only.
class DualKawaseBlurringHelper
{
public:
    // Both materials and one input (made with the down-sample program) over the given quad.
    static bool initialize(GPUBuffer* vertices, GPUBuffer* indices);
    // With the post-process stage's quad: a material kept past the renderer would free its
    // device objects without a context.
    static void destroy();
    // Scripts set the count freely; past this every frame would draw for ever.
    static constexpr std::int32_t MaxIterations = 16;

    // Answers 21, the target holding the result. Iterations of 1 or less make one of each pass;
    // more than MaxIterations make MaxIterations, logged when the count passes the limit from
    // within it, not again while it stays over.
    static std::uint32_t render(std::int32_t iterations, std::int32_t offset);
    static void renderPass(std::uint32_t source, std::uint32_t target, Material* material, std::int32_t offset);

    static Material* getDownSampleMaterial();
    static Material* getUpSampleMaterial();
};
}
