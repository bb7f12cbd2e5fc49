#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
// The bloom pass of the post-process and UI stages. It keeps the parameters the stage manager
// hands over before each pass; the pass itself draws nothing yet.
class BloomHelper : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    struct Params
    {
        float threshold = 0.0f;
        float saturation = 0.0f;
        float intensity = 0.0f;
        float deviation = 0.0f;
        float multiplier = 0.0f;
        std::uint64_t samples = 0;
        std::int32_t iterations = 0;
        std::int32_t offset = 0;
    };

    void setBloomParam(float threshold, float saturation, float intensity)
    {
        m_params.threshold = threshold;
        m_params.saturation = saturation;
        m_params.intensity = intensity;
    }
    void setGaussianBlurParam(float deviation, float multiplier, std::uint64_t samples)
    {
        m_params.deviation = deviation;
        m_params.multiplier = multiplier;
        m_params.samples = samples;
    }
    void setDualKawaseBlurParam(std::int32_t iterations, std::int32_t offset)
    {
        m_params.iterations = iterations;
        m_params.offset = offset;
    }
    void render(bool fromUI) { m_bLastFromUI = fromUI; }

    const Params& getParams() const { return m_params; }
    bool isLastFromUI() const { return m_bLastFromUI; }

private:
    Params m_params;
    bool m_bLastFromUI = false;
};
}
