/*
 * Turns the scene's main, sub and ambient light into one factor per colour channel for a given
 * normal, and applies it to block vertices. The factor is kept until a vertex with other normal
 * bytes arrives, so runs of equal normals cost one computation.
 */
#include "client/render/block/SceneLightPass.h"

#include "engine/root/Root.h"

#include <algorithm>
#include <cstring>

namespace QUADRON
{
namespace
{
const ZEPH::SceneManager::LightBlock& sceneLights()
{
    if (const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
        return scene->lights();
    // Static, because callers keep a pointer to the result.
    static const ZEPH::SceneManager::LightBlock defaults{};
    return defaults;
}

std::int32_t pbrMode()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getRenderSettings().switches().pbrMode : 1;
}

// float(byte) / 127 - 1 for every normal byte, worked out once: the same operations, so the
// same floats.
class NormalScale
{
public:
    NormalScale()
    {
        // Code 0 gives -1, 127 gives 0 and 254 gives 1; 255 lands slightly above 1.
        for (int code = 0; code < 256; ++code)
            m_scale[code] = float(code) / 127.0f - 1.0f;
    }
    float of(std::uint8_t code) const { return m_scale[code]; }

private:
    float m_scale[256];
};

// A surface turned away from the light gets 0, not a negative share.
float facing(const float (&n)[3], const float* direction)
{
    return std::max(0.0f, n[0] * direction[0] + n[1] * direction[1] + n[2] * direction[2]);
}
}

SceneLightSource SceneLightSource::current() { return {pbrMode(), &sceneLights()}; }

void SceneLightPass::turnTo(const std::uint8_t* normal)
{
    std::memcpy(m_normal, normal, sizeof m_normal);
    m_bTurned = true;
    // Other modes leave the factor as it stands. The normal is already recorded, so the next equal
    // one does not come back here.
    if (m_nMode < 0 || m_nMode > 3)
        return;
    // Modes 1 and 3 weight both lights by the angle. With main 0.6, ambient 0.3, no sub light and
    // d1 = 0.5, they give 0.6 where modes 0 and 2 give 0.9.
    const bool turned = m_nMode == 1 || m_nMode == 3;
    static const NormalScale scale;
    const float n[3] = {scale.of(normal[0]), scale.of(normal[1]), scale.of(normal[2])};
    const float d1 = facing(n, m_lights.mainLightDir);
    const float d2 = facing(n, m_lights.subLightDir);
    const ZEPH::SceneManager::LightBlock& l = m_lights;
    float factor[3];
    for (int c = 0; c < 3; ++c)
        factor[c] = turned ? d1 * l.mainLightColor[c] + d2 * l.subLightColor[c] + l.ambientColor[c]
                           : l.mainLightColor[c] + l.subLightColor[c] + l.ambientColor[c];
    // Set whole: lane stores read back as one vector would stall each vertex's write.
    m_factor = Float4{factor[0], factor[1], factor[2], m_factor[3]};
}

void SceneLightPass::apply(BlockVertex& vertex, ZEPH::BlockVertexLayout layout)
{
    const std::uint8_t* normal = vertex.normal(layout);
    // The flag is needed because the stored normal starts as three zero bytes, which a vertex may
    // really carry.
    if (!m_bTurned || std::memcmp(normal, m_normal, sizeof m_normal) != 0)
        turnTo(normal);
    finish(vertex, Int4{vertex.red, vertex.green, vertex.blue, vertex.alpha},
           Int4{vertex.blockLightR, vertex.blockLightG, vertex.blockLightB, 0});
    vertex.emission = raisedEmission(vertex.emission);
}

std::uint8_t SceneLightPass::raisedEmission(std::uint8_t emission) const
{
    // Added as int, so 252 + 5 ends at 255 instead of wrapping to 1.
    return static_cast<std::uint8_t>(std::min(int(emission) + m_nRaise, 255));
}
}
