#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/renderstage/FullScreenPass.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class Texture;

// The ambient occlusion of the deferred stage: from the G-buffer's depth and normals, "SSAO"
// draws an occlusion term into the SSAO target with a fixed hemisphere kernel and a 4 x 4 noise
// tile, and "SSAOBlur" smooths it into the blur target, which the lighting reads. Kernel and
// noise come from a Mersenne Twister with its default seed, so every run draws the same. The
// targets are made by the first render and tried again while they cannot be. Main thread.
class SSAOHelper : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr std::size_t KernelSize = 64;
    static constexpr std::size_t NoiseSize = 16;

    // Samples gather towards the centre: sample j is (j / 64)^2 of the way from 0.1 to 1 long.
    static float kernelScale(std::size_t j);

    // The owner's full-screen quad, which outlives the helper's draws. Only the first call
    // builds anything; true in every case.
    bool initialize(GPUBuffer* vertices, GPUBuffer* indices);
    void render();
    // The blurred occlusion while the scene's intensity is above 0, else null.
    Texture* getOcclusionTexture() const;

    const std::vector<Vector3>& getKernel() const { return m_kernel; }
    const std::vector<Vector3>& getNoise() const { return m_noise; }
    bool isTargetsReady() const { return m_bTargetsReady; }
    const Vector2& getScreenSize() const { return m_screenSize; }
    Material* getSSAOMaterial() const { return m_ssao.material.get(); }
    Material* getBlurMaterial() const { return m_blur.material.get(); }

private:
    void buildKernelAndNoise();
    void buildSSAOMaterial(GPUBuffer* vertices, GPUBuffer* indices);
    void buildBlurMaterial(GPUBuffer* vertices, GPUBuffer* indices);

    bool m_bTargetsReady = false;
    bool m_bInitialised = false;
    std::vector<Vector3> m_kernel;
    std::vector<Vector3> m_noise;
    Vector2 m_screenSize{0.0f, 0.0f};
    Matrix4 m_projection = Matrix4::IDENTITY;
    Matrix4 m_view = Matrix4::IDENTITY;
    Matrix4 m_inverseProjection = Matrix4::IDENTITY;
    FullScreenPass m_ssao;
    FullScreenPass m_blur;
};
}
