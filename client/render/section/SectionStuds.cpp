/*
 * Chooses by hash which block positions carry studs and builds their vertices in memory.
 * addBlockStuds fills two vectors, flush hands them to the draw lists and empties them, and submit
 * queues whatever geometry those lists hold. The shaders tell corners apart by a code stored in
 * each colour's fourth byte, in place of alpha.
 */
#include "client/render/section/SectionStuds.h"

#include "client/block/BlockConfigClient.h"
#include "client/blockrender/StudMaterials.h"
#include "engine/rendercore/Material.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
StudColourBytes roundedColour(const ZEPH::Color& c, std::uint8_t code)
{
    return {studColourByteRounded(c.r), studColourByteRounded(c.g), studColourByteRounded(c.b), code};
}

ZEPH::Color tinted(const ZEPH::Color& c, const ZEPH::Color& tint)
{
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

const ZEPH::String kStudQueue = "Tessellator";
}

SectionStuds::SectionStuds()
    : m_circleList(studListElements(), sizeof(StudCircleVertex), &getStudCircleMaterial),
      m_rectangleList(studListElements(), sizeof(StudRectangleVertex), &getStudRectangleMaterial)
{
}

void SectionStuds::flush()
{
    m_rectangleList.flush(m_rectangles.data(), std::uint32_t(m_rectangles.size()));
    m_rectangles.clear();
    m_circleList.flush(m_circles.data(), std::uint32_t(m_circles.size()));
    m_circles.clear();
}

void SectionStuds::submit()
{
    // Returning here also skips the refresh of the frame values, done once ahead of both lists.
    if (!m_rectangleList.hasGeometry() && !m_circleList.hasGeometry())
        return;
    StudFrameValues::refresh();
    m_rectangleList.submit(kStudQueue);
    m_circleList.submit(kStudQueue);
}

std::uint32_t SectionStuds::densityKey(std::int32_t x, std::int32_t y, std::int32_t z)
{
    // Packs 12 bits of x, 8 of y and 12 of z: (1, 2, 3) gives 0x00102003. Higher bits fall away,
    // so the pattern repeats every 4096 blocks along x and z.
    return (std::uint32_t(x) << 20) | ((std::uint32_t(y) & 0xFF) << 12) | (std::uint32_t(z) & 0xFFF);
}

std::uint32_t SectionStuds::densityHash(std::uint32_t h)
{
    // Every step is reversible modulo 2^32 (both multipliers are odd), so different keys give
    // different hashes.
    h ^= h >> 16;
    h *= 2146121005u;
    h ^= h >> 15;
    h *= 2221713035u;
    h ^= h >> 16;
    return h;
}

bool SectionStuds::hasStudsAt(std::int32_t x, std::int32_t y, std::int32_t z, float density)
{
    // Density 0.25 sets the threshold at 2^30, passing about a quarter of positions. Density 1
    // passes all, as the largest hash rounds to 2^32, which is not greater.
    return !(float(densityHash(densityKey(x, y, z))) > density * 4294967296.0f);
}

void SectionStuds::addBlockStuds(std::int32_t x, std::int32_t y, std::int32_t z, const BlockRenderConfig& config,
                                 const ZEPH::Color& tint)
{
    if (!hasStudsAt(x, y, z, config.studDensity))
        return;
    const float base = float(y) + config.studYOffset;
    addCircle(float(x), base + 0.1f, float(z), tinted(config.studTopColor, tint));
    addCircle(float(x), base, float(z), tinted(config.studSideColor, tint));
    addRectangles(float(x), base, float(z), tinted(config.studSideColor, tint));
}

void SectionStuds::addCircle(float px, float py, float pz, const ZEPH::Color& colour)
{
    const auto vertex = [&](float x, float z, std::uint8_t u, std::uint8_t v) {
        m_circles.push_back({x, py, z, roundedColour(colour, u), roundedColour(colour, v)});
    };
    vertex(px, pz, 0, 0);
    vertex(px, pz + 1.0f, 0, 255);
    vertex(px + 1.0f, pz + 1.0f, 255, 255);
    vertex(px + 1.0f, pz, 255, 0);
}

void SectionStuds::addRectangles(float px, float py, float pz, const ZEPH::Color& colour)
{
    // Four studs at the block's quarter points. A stud's four vertices share one position and
    // differ only in their codes, giving 16 vertices a block.
    static constexpr float kCentres[4][2] = {{0.75f, 0.75f}, {0.25f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}};
    static constexpr std::uint8_t kCodes[4][2] = {{255, 255}, {255, 0}, {0, 0}, {0, 255}};
    for (const auto& centre : kCentres)
        for (const auto& code : kCodes)
            m_rectangles.push_back({px + centre[0], py + 0.05f, pz + centre[1], roundedColour(colour, code[0]),
                                    roundedColour(colour, code[1])});
}

void SectionStuds::clear()
{
    m_circles.clear();
    m_rectangles.clear();
}
}
