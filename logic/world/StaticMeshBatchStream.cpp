// "meshPart.batch": one map's mesh-part batches in list order. BE = big-endian (swapped by
// this codec); raw = as it lies in memory, little-endian; a string is a 16-bit little-endian
// length and that many bytes.
//
//   version      uint8      written as 1; 0 is the older layout of discardAlpha below
//   batchCount   int32 BE   zero or less: no batches
//   per batch:
//     vertexCount   int32 BE
//     vertices      vertexCount x 40 bytes raw: position, normal (3 x float32 each), uv0, uv1
//                   (2 x float32 each)
//     indexCount    int32 BE
//     indices       indexCount x uint16 raw
//     boundsMin     3 x float32 BE
//     boundsMax     3 x float32 BE
//     imageCount    int32 BE
//     atlasWidth    int32 BE   texels, at most 2048
//     atlasHeight   int32 BE   texels, at most 2048
//     imageNames    imageCount x string
//     regions       imageCount x 16 bytes raw: x, y, width, height (int32), inside the atlas
//     bloom         uint8
//     customColor   4 x float32 BE
//     discardAlpha  float32 BE; in version 0 one byte, skipped, and discardAlpha is 0
//     multiCalColor 4 x float32 BE
//     useTextureAlpha uint8
//
// Not stored: the key-set flag, the per-vertex regions, the anchor and the packer's shelves.
#include "logic/world/StaticMeshBatchStream.h"

#include "engine/log/Log.h"
#include "engine/stream/MemoryDataStream.h"
#include "logic/voxel/terrain/streams/TerrainStreamReader.h"
#include "logic/world/StaticBatchFile.h"

namespace QUADRON
{
namespace
{
// A 16-bit little-endian length: the smallest an image name takes.
constexpr std::uint64_t LengthBytes = 2;

bool readColour(TerrainStreamReader& reader, ZEPH::Color& colour, const char* what)
{
    float values[4];
    if (!reader.readBigEndianFloats(values, 1, 4, what))
        return false;
    colour = ZEPH::Color(values[0], values[1], values[2], values[3]);
    return true;
}

bool readAtlas(TerrainStreamReader& reader, ImagePacket& atlas)
{
    std::int32_t imageCount = 0;
    if (!reader.readCount(imageCount, LengthBytes + sizeof(RegionPacket::Rect), "a batch's images") ||
        !reader.readI32(atlas.width) || !reader.readI32(atlas.height))
        return false;
    atlas.imageNames.resize(static_cast<std::size_t>(imageCount));
    for (ZEPH::String& name : atlas.imageNames)
        if (!readBatchText(reader, name, "an image name"))
            return false;
    return reader.readRaw(atlas.regions, imageCount, "a batch's regions");
}

bool readKey(TerrainStreamReader& reader, std::uint8_t version, StaticMeshBatchKey& key)
{
    std::uint8_t bloom = 0;
    if (!reader.readU8(bloom) || !readColour(reader, key.customColor, "a batch's colour"))
        return false;
    key.bloom = bloom != 0;
    if (version >= 1)
    {
        if (!reader.readBigEndianFloats(&key.discardAlpha, 1, 1, "a batch's discard alpha"))
            return false;
    }
    else if (std::uint8_t skipped = 0; !reader.readU8(skipped))
        return false;
    return readColour(reader, key.multiCalColor, "a batch's entity colour") && reader.readU8(key.useTextureAlpha);
}

bool readRecord(TerrainStreamReader& reader, std::uint8_t version, StaticMeshBatchData& batch)
{
    std::int32_t count = 0;
    if (!reader.readCount(count, sizeof(StaticMeshBatchVertex), "a batch's vertices") ||
        !reader.readRaw(batch.vertices, count, "a batch's vertices") ||
        !reader.readCount(count, 2, "a batch's indices") || !reader.readRaw(batch.indices, count, "a batch's indices") ||
        !readBatchBox(reader, batch.bounds))
        return false;
    return readAtlas(reader, batch.atlas) && readKey(reader, version, batch.key);
}

// Why the renderer could not use the batch, or null. It indexes vertices with the indices and
// copies each image into its region of an atlas of the recorded size.
const char* unusable(const StaticMeshBatchData& batch)
{
    for (const std::uint16_t index : batch.indices)
        if (index >= batch.vertices.size())
            return "an index is past its vertices";
    const ImagePacket& atlas = batch.atlas;
    if (atlas.width < 0 || atlas.height < 0 || atlas.width > RegionPacket::MaxSize ||
        atlas.height > RegionPacket::MaxSize)
        return "its atlas is past the packer's limit";
    for (const RegionPacket::Rect& region : atlas.regions)
        if (region.x < 0 || region.y < 0 || region.width < 0 || region.height < 0 ||
            std::int64_t{region.x} + region.width > atlas.width || std::int64_t{region.y} + region.height > atlas.height)
            return "a region lies outside its atlas";
    return nullptr;
}

void writeColour(StaticBatchFileWriter& writer, const ZEPH::Color& colour)
{
    for (const float value : {colour.r, colour.g, colour.b, colour.a})
        writer.bigEndian(value);
}
}

bool StaticMeshBatchStreamAlgorithmV1::read(TerrainStreamReader& reader, StaticMeshBatchList& list)
{
    std::int32_t batchCount = 0;
    if (!reader.readI32(batchCount))
        return true;
    bool whole = true;
    for (std::int32_t i = 0; i < batchCount; ++i)
    {
        auto batch = std::make_unique<StaticMeshBatchData>();
        if (!readRecord(reader, m_nVersion, *batch))
        {
            ZEPH_LOG_ERROR("StaticMeshBatchStream: batch %d of %d refused: %s", i, batchCount,
                           reader.failure().c_str());
            return false;
        }
        if (const char* why = unusable(*batch))
        {
            ZEPH_LOG_ERROR("StaticMeshBatchStream: batch %d dropped: %s", i, why);
            whole = false;
            continue;
        }
        list.push_back(std::move(batch));
    }
    return whole;
}

void StaticMeshBatchStreamAlgorithmV1::write(StaticBatchFileWriter& writer, const StaticMeshBatchList& list)
{
    writer.count(list.size());
    for (const std::unique_ptr<StaticMeshBatchData>& batch : list)
    {
        writer.count(batch->vertices.size());
        writer.raw(batch->vertices.data(), batch->vertices.size() * sizeof(StaticMeshBatchVertex));
        writer.count(batch->indices.size());
        writer.raw(batch->indices.data(), batch->indices.size() * sizeof(std::uint16_t));
        writer.box(batch->bounds);
        const ImagePacket& atlas = batch->atlas;
        writer.count(atlas.imageNames.size());
        writer.bigEndian(static_cast<std::uint32_t>(atlas.width));
        writer.bigEndian(static_cast<std::uint32_t>(atlas.height));
        for (const ZEPH::String& name : atlas.imageNames)
            writer.text(name);
        // One region a name, whatever the lists hold, so the file reads back.
        for (std::size_t i = 0; i < atlas.imageNames.size(); ++i)
        {
            const RegionPacket::Rect region = i < atlas.regions.size() ? atlas.regions[i] : RegionPacket::Rect();
            writer.raw(&region, sizeof(region));
        }
        writer.byte(batch->key.bloom ? 1 : 0);
        writeColour(writer, batch->key.customColor);
        if (m_nVersion >= 1)
            writer.bigEndian(batch->key.discardAlpha);
        else
            writer.byte(0);
        writeColour(writer, batch->key.multiCalColor);
        writer.byte(batch->key.useTextureAlpha);
    }
}

bool StaticMeshBatchStream::decode(const std::uint8_t* data, std::size_t size, StaticMeshBatchList& list)
{
    ZEPH::MemoryDataStream stream(const_cast<std::uint8_t*>(data), size, false, true);
    return decode(stream, list);
}

bool StaticMeshBatchStream::decode(ZEPH::DataStream& stream, StaticMeshBatchList& list)
{
    TerrainStreamReader reader(stream);
    std::uint8_t version = 0;
    if (!reader.readU8(version))
        return true;
    return StaticMeshBatchStreamAlgorithmV1(version).read(reader, list);
}

std::string StaticMeshBatchStream::encode(const StaticMeshBatchList& list, std::uint8_t version)
{
    StaticBatchFileWriter writer;
    writer.byte(version);
    StaticMeshBatchStreamAlgorithmV1(version).write(writer, list);
    return std::move(writer.bytes());
}

bool StaticMeshBatchStream::readData(StaticMeshBatchList& list)
{
    const std::unique_ptr<ZEPH::DataStream> stream = openStaticBatchFile(m_strPath, m_strGameRoot);
    return stream != nullptr && decode(*stream, list);
}

bool StaticMeshBatchStream::writeData(const StaticMeshBatchList& list)
{
    return writeStaticBatchFile(m_strPath, encode(list));
}
}
