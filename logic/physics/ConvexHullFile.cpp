// Convex-piece stream: the collision of a static mesh as convex pieces, one file per mesh
// ("<mesh>.convex.editor"). Raw values, little-endian, no header:
//
//   int32    pieceCount
//   pieceCount times:
//     int32    vertexCount (V)
//     int32    indexCount (I)
//     V times  float32 x, float32 y, float32 z
//     I times  uint16 vertex index
//
// Each piece becomes the convex hull of its I indexed points. Counts are checked against the
// bytes left and indices against V; a stream that breaks either, or holds a number that is not
// finite, decodes to nothing. Bytes after the last piece are ignored.
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/ColliderConfig.h"
#include "logic/physics/ColliderShapes.h"

#include <bit>
#include <cmath>
#include <optional>

namespace QUADRON
{
namespace
{
class LittleEndianReader
{
public:
    LittleEndianReader(const std::uint8_t* bytes, std::size_t count) : m_pBytes(bytes), m_nLeft(count) {}

    std::size_t left() const { return m_nLeft; }

    std::optional<std::uint32_t> u32()
    {
        if (m_nLeft < 4)
            return std::nullopt;
        const std::uint32_t value = std::uint32_t(m_pBytes[0]) | std::uint32_t(m_pBytes[1]) << 8 |
                                    std::uint32_t(m_pBytes[2]) << 16 | std::uint32_t(m_pBytes[3]) << 24;
        advance(4);
        return value;
    }

    std::optional<std::int32_t> i32()
    {
        const std::optional<std::uint32_t> value = u32();
        return value ? std::optional<std::int32_t>(std::int32_t(*value)) : std::nullopt;
    }

    std::optional<float> f32()
    {
        const std::optional<std::uint32_t> value = u32();
        return value ? std::optional<float>(std::bit_cast<float>(*value)) : std::nullopt;
    }

    std::optional<std::uint16_t> u16()
    {
        if (m_nLeft < 2)
            return std::nullopt;
        const auto value = std::uint16_t(m_pBytes[0] | m_pBytes[1] << 8);
        advance(2);
        return value;
    }

private:
    void advance(std::size_t count)
    {
        m_pBytes += count;
        m_nLeft -= count;
    }

    const std::uint8_t* m_pBytes;
    std::size_t m_nLeft;
};

// One piece's hull points, or nothing when the piece does not fit the stream.
std::optional<std::vector<btScalar>> readPiece(LittleEndianReader& reader)
{
    const std::optional<std::int32_t> vertexCount = reader.i32();
    const std::optional<std::int32_t> indexCount = reader.i32();
    if (!vertexCount || !indexCount || *vertexCount < 0 || *indexCount < 0)
        return std::nullopt;
    const std::size_t needed = std::size_t(*vertexCount) * 12 + std::size_t(*indexCount) * 2;
    if (needed > reader.left())
        return std::nullopt;
    std::vector<btScalar> vertices(std::size_t(*vertexCount) * 3);
    for (btScalar& component : vertices)
    {
        component = *reader.f32();
        if (!std::isfinite(component))
            return std::nullopt;
    }
    std::vector<btScalar> points;
    points.reserve(std::size_t(*indexCount) * 3);
    for (std::int32_t i = 0; i < *indexCount; ++i)
    {
        const std::uint16_t index = *reader.u16();
        if (index >= *vertexCount)
            return std::nullopt;
        points.insert(points.end(), vertices.begin() + index * 3, vertices.begin() + index * 3 + 3);
    }
    return points;
}
}

ColliderConfig ColliderConfig::ReadConvexPieces(const std::uint8_t* bytes, std::size_t count,
                                                const ZEPH::Vector3& position, const ZEPH::Quaternion& rotation)
{
    LittleEndianReader reader(bytes, count);
    const std::optional<std::int32_t> pieceCount = reader.i32();
    // Every piece takes at least its two counts.
    if (!pieceCount || *pieceCount < 0 || std::size_t(*pieceCount) * 8 > reader.left())
    {
        ZEPH_LOG_ERROR("Convex pieces: bad piece count");
        return {};
    }
    const btTransform placement(toBullet(rotation), toBullet(position));
    auto compound = ColliderShapes::makeCompound();
    for (std::int32_t piece = 0; piece < *pieceCount; ++piece)
    {
        std::optional<std::vector<btScalar>> points = readPiece(reader);
        if (!points)
        {
            ZEPH_LOG_ERROR("Convex pieces: piece %d does not fit the stream", piece);
            return {};
        }
        if (points->empty())
            continue;
        compound->addChildShape(placement, ColliderShapes::makeConvexHull(points->data(), int(points->size() / 3)));
    }
    if (compound->getNumChildShapes() == 0)
        return {};
    return {std::move(compound), placement};
}

ColliderConfig ColliderConfig::LoadConvexPieces(const ZEPH::String& name, const ZEPH::Vector3& position,
                                                const ZEPH::Quaternion& rotation)
{
    const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    std::unique_ptr<ZEPH::DataStream> stream = files != nullptr ? files->openResource(name) : nullptr;
    if (stream == nullptr)
        return {};
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    for (std::size_t got = stream->read(buffer, sizeof buffer); got > 0; got = stream->read(buffer, sizeof buffer))
        bytes.insert(bytes.end(), buffer, buffer + got);
    return ReadConvexPieces(bytes.data(), bytes.size(), position, rotation);
}
}
