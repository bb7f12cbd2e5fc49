#include "client/render/block/RenderBlock.h"

#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace QUADRON
{
namespace
{
const ZEPH::SceneManager::LightBlock& sceneLights()
{
    if (const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
        return scene->lights();
    static const ZEPH::SceneManager::LightBlock defaults{};
    return defaults;
}

std::int32_t pbrMode()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getRenderSettings().switches().pbrMode : 1;
}

// float(code) / 255 for the colour and block-light codes a vertex mostly holds, worked out
// once: the same division, so the same floats.
class CodeScale
{
public:
    static constexpr std::uint32_t kCodes = 1024;

    CodeScale()
    {
        for (std::uint32_t code = 0; code < kCodes; ++code)
            m_scale[code] = float(code) / 255.0f;
    }
    float of(std::uint32_t code) const { return code < kCodes ? m_scale[code] : float(code) / 255.0f; }

private:
    float m_scale[kCodes];
};

float facing(const float (&n)[3], const float* direction)
{
    return std::max(0.0f, n[0] * direction[0] + n[1] * direction[1] + n[2] * direction[2]);
}
}

void RenderBlock::computeQuadNormal(BlockQuad& quad, ZEPH::BlockVertexLayout layout)
{
    // Decoded positions are exact (codes over a power of two) and so are their differences:
    // the normal is a function of the two integer edges alone, and a mesh has few of them.
    struct Known
    {
        std::int32_t edges[6];
        std::uint8_t normal[3];
        bool set;
    };
    thread_local std::array<Known, 16> known{};
    const BlockVertex& v0 = quad.vertices[0];
    const BlockVertex& v1 = quad.vertices[1];
    const BlockVertex& v2 = quad.vertices[2];
    const std::int32_t edges[6] = {v1.x - v0.x, v1.y - v0.y, v1.z - v0.z, v2.x - v0.x, v2.y - v0.y, v2.z - v0.z};
    const std::uint32_t slot =
        std::uint32_t(edges[0] * 3 + edges[1] * 5 + edges[2] * 7 + edges[3] * 11 + edges[4] * 13 + edges[5] * 17) /
            2048u % known.size();
    Known& memo = known[slot];
    if (!memo.set || std::memcmp(memo.edges, edges, sizeof edges) != 0)
    {
        const auto decoded = [&quad](int c, float (&p)[3]) {
            const BlockVertex& v = quad.vertices[c];
            p[0] = float(v.x) / 2048.0f;
            p[1] = float(v.y) / 2048.0f;
            p[2] = float(v.z) / 2048.0f;
        };
        float p0[3];
        float p1[3];
        float p2[3];
        decoded(0, p0);
        decoded(1, p1);
        decoded(2, p2);
        const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 1e-8f)
            for (float& component : n)
                component /= length;
        std::memcpy(memo.edges, edges, sizeof edges);
        for (int axis = 0; axis < 3; ++axis)
            memo.normal[axis] = BlockVertexCodes::normalByte(n[axis]);
        memo.set = true;
    }
    for (BlockVertex& vertex : quad.vertices)
        std::memcpy(vertex.normal(layout), memo.normal, 3);
}

void RenderBlock::applySceneLight(BlockQuad& quad, const RenderBlock& context, ZEPH::BlockVertexLayout layout)
{
    const std::int32_t mode = pbrMode();
    const ZEPH::SceneManager::LightBlock& lights = sceneLights();
    const float emissionRaise = context.noLightData ? 0.0f : 0.5f;
    const int raise = std::min(static_cast<int>(emissionRaise * 10.0f), 127);
    static const CodeScale codes;
    // The light a normal turns toward, per channel; the corners of a quad mostly share theirs.
    const std::uint8_t* facingNormal = nullptr;
    float lit[3];
    float turned[3];
    for (BlockVertex& vertex : quad.vertices)
    {
        const std::uint8_t* normalBytes = vertex.normal(layout);
        if (facingNormal == nullptr || std::memcmp(normalBytes, facingNormal, 3) != 0)
        {
            facingNormal = normalBytes;
            const float n[3] = {float(normalBytes[0]) / 127.0f - 1.0f, float(normalBytes[1]) / 127.0f - 1.0f,
                                float(normalBytes[2]) / 127.0f - 1.0f};
            const float d1 = facing(n, lights.mainLightDir);
            const float d2 = facing(n, lights.subLightDir);
            for (int c = 0; c < 3; ++c)
            {
                lit[c] = lights.mainLightColor[c] + lights.subLightColor[c] + lights.ambientColor[c];
                turned[c] = d1 * lights.mainLightColor[c] + d2 * lights.subLightColor[c] + lights.ambientColor[c];
            }
        }
        std::uint16_t* words[3] = {&vertex.red, &vertex.green, &vertex.blue};
        const std::uint8_t blockLight[3] = {vertex.blockLightR, vertex.blockLightG, vertex.blockLightB};
        for (int c = 0; c < 3; ++c)
        {
            const float k = codes.of(*words[c]);
            const float b = codes.of(blockLight[c]);
            float value = k;
            switch (mode)
            {
            case 0:
                value = lit[c] * (k + b);
                break;
            case 1:
                value = turned[c] * (k + b);
                break;
            case 2:
                value = lit[c] * k;
                break;
            case 3:
                value = turned[c] * k;
                break;
            default:
                break;
            }
            *words[c] = BlockVertexCodes::colourWord(value);
        }
        if (mode == 0 || mode == 1)
        {
            vertex.blockLightR = 0;
            vertex.blockLightG = 0;
            vertex.blockLightB = 0;
            vertex.zero = 0;
        }
        // Saturates: the emission code is at most 254.
        vertex.emission = static_cast<std::uint8_t>(std::min(int(vertex.emission) + raise, 255));
    }
}
}
