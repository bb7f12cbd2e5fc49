// The files of a terrain's folder (all integers big-endian):
//
// "meta.vxbm", 15 bytes:
//   offset  size  field
//   0       4     magic "VXBM"
//   4       1     version, 1
//   5       1     level-of-detail count, 1..32
//   6       1     block size exponent, 1..8 (a block is 2^exponent voxels along each axis)
//   7       8     channel depth of channels 0..7, one byte each, 0..3 (8, 16, 32, 64 bits)
//
// "blocks/lod0/<x>.<y>.<z>.chunk", the blocks of chunk (x, y, z) (a block's chunk is its
// position shifted right by 4 on each axis):
//   0       4     record count N (uint32)
//   4       ...   N block records by block position (x, then y, then z, ascending):
//     0     4     magic "VXB_"
//     4     1     version, 1
//     5     4     block x + 10000 (uint32, modulo 2^32)
//     9     4     block y + 10000
//     13    4     block z + 10000
//     17    4     byte count L (uint32)
//     21    L     the compressed block (VoxelBlockSerializerInternal.cpp)
//
// "blocks/lod0/<x>.<y>.<z>.vxb", one block of the older layout (read and converted only):
//   0       4     magic "VXB_"
//   4       1     version, 1
//   5       4     byte count L (uint32)
//   9       L     the compressed block
//
// "usedMaterial.vxmat":
//   0       1     version, 1
//   1       1     count C
//   2       C     the material ids (type channel values) in use, one byte each

#include "logic/voxel/streams/VoxelStreamBlockFiles.h"

#include "engine/log/Log.h"
#include "engine/stream/DataStream.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"
#include "logic/voxel/VoxelEditingMode.h"
#include "logic/voxel/VoxelFatalError.h"
#include "logic/voxel/streams/VoxelFileUtility.h"

#include <algorithm>
#include <atomic>

namespace QUADRON
{
namespace
{
constexpr char MetaMagic[5] = "VXBM";
constexpr char BlockMagic[5] = "VXB_";
constexpr std::uint8_t FileVersion = 1;
// Added to each coordinate on disk, so that positions down to -10000 are stored as small unsigned
// numbers.
constexpr std::uint32_t PositionBias = 10000;
// A chunk spans 16 blocks along each axis, so one chunk file holds at most 4096 blocks.
constexpr std::uint32_t ChunkShift = 4;
constexpr std::int32_t ErrorOpenFailed = 0;
constexpr std::int32_t ErrorNoMemoryStream = 19;

// The "[DONT WORRY]" misses: logged the first time in the process, per function.
std::atomic<bool> s_bBlockMissLogged{false};
std::atomic<bool> s_bChunkMissLogged{false};
std::atomic<bool> s_bConvertMissLogged{false};
// Shared by every stream in the process: once one of them has started a conversion, the others
// skip theirs until setConversionTaken(false).
std::atomic<bool> s_bConverted{false};

// Answers 0 when the position is at or past the end, where the plain unsigned subtraction could
// wrap to a huge count and defeat the length checks built on it.
std::uint64_t bytesLeft(ZEPH::DataStream& stream)
{
    const std::uint64_t position = stream.tell();
    return position < stream.size() ? stream.size() - position : 0;
}

// Undoes biased. The subtraction is done unsigned so that it wraps instead of overflowing: -3 is
// stored as 9997, and -10001 as 4294967295, and both come back unchanged.
std::int32_t unbiased(std::uint32_t stored)
{
    return static_cast<std::int32_t>(stored - PositionBias);
}

std::uint32_t biased(std::int32_t position)
{
    return static_cast<std::uint32_t>(position) + PositionBias;
}

ZEPH::String metaFilePath(const ZEPH::String& directory)
{
    return ZEPH::PathUtil::Join(directory, "meta.vxbm");
}

ZEPH::String materialFilePath(const ZEPH::String& directory)
{
    return ZEPH::PathUtil::Join(directory, "usedMaterial.vxmat");
}

// Reads the byte count and bytes of a block record after its header; false when the count
// runs past the end of the file.
bool readBlockBytes(ZEPH::DataStream& stream, std::vector<std::uint8_t>& bytes)
{
    if (bytesLeft(stream) < 4)
        return false;
    const std::uint32_t count = stream.readUInt32();
    // Checked before the resize, so a damaged count cannot cause an allocation larger than the
    // file itself.
    if (count > bytesLeft(stream))
        return false;
    bytes.resize(count);
    return stream.read(bytes.data(), count) == count;
}
}

ZEPH::String VoxelStreamBlockFiles::chunkFilePath(const ZEPH::Vector3i& chunk) const
{
    // The directory is joined without a separator, so it must already end with one: "terrain/" and
    // chunk (1, 0, -2) give "terrain/blocks/lod0/1.0.-2.chunk".
    return ZEPH::StringUtil::Format("%sblocks/lod0/%d.%d.%d%s", m_strDirectoryPath.c_str(), chunk.x, chunk.y, chunk.z,
                                    ".chunk");
}

ZEPH::String VoxelStreamBlockFiles::blockFilePath(const ZEPH::Vector3i& block) const
{
    return ZEPH::StringUtil::Format("%sblocks/lod%d/%d.%d.%d%s", m_strDirectoryPath.c_str(), 0, block.x, block.y,
                                    block.z, ".vxb");
}

bool VoxelStreamBlockFiles::hasSize(const VoxelBuffer& buffer) const
{
    return buffer.get_size() == ZEPH::Vector3i(1 << m_meta.blockSizeExponent);
}

// In editing mode the set is gathered from the buffers that pass through the stream; outside it
// the set comes from the file, through loadUsedMaterialSet.
void VoxelStreamBlockFiles::collectUsedMaterials(const VoxelBuffer& buffer)
{
    if (isVoxelEditingMode())
        buffer.collect_used_types(m_usedMaterials);
}

std::unique_ptr<ZEPH::DataStream> VoxelStreamBlockFiles::openForLoading(const ZEPH::String& path, const char* function,
                                                                       std::atomic<bool>& missLogged,
                                                                       std::int32_t missCode) const
{
    std::unique_ptr<ZEPH::DataStream> stream = openStorageFile(path);
    if (!stream)
    {
        // exchange returns the previous value, so just one caller logs even when several threads
        // miss at once. The miss code serves the log text only; callers see a null stream.
        if (!missLogged.exchange(true))
            ZEPH_LOG_WARNING("[DONT WORRY]VoxelStreamBlockFiles::%s open file failed!! %s, error code: %d", function,
                             path.c_str(), missCode);
        return nullptr;
    }
    return stream;
}

// Unlike a missing file, an existing file of zero bytes is logged as an error each time it is met.
bool VoxelStreamBlockFiles::isEmptyLoad(ZEPH::DataStream& stream, const ZEPH::String& path, const char* function)
{
    if (stream.size() != 0)
        return false;
    ZEPH_LOG_ERROR("VoxelStreamBlockFiles::%s open file failed!!! %s , error code: %d", function, path.c_str(),
                   ErrorNoMemoryStream);
    return true;
}

void VoxelStreamBlockFiles::emerge_block(ZEPH::Ref<VoxelBuffer> buffer, const ZEPH::Vector3i& origin, std::int32_t lod)
{
    if (!buffer)
    {
        ZEPH_LOG_ERROR("VoxelStreamBlockFiles::emerge_block null buffer");
        return;
    }
    if (m_strDirectoryPath.empty())
        return;
    // Clamped because shifting a 32-bit value by a negative count or by 32 and more is undefined.
    // The real check against lodCount comes further down, once the meta is loaded.
    const std::uint32_t lodShift = static_cast<std::uint32_t>(std::clamp(lod, 0, 31));
    // The origin is in voxels. With exponent 4 and lod 1, x = 600 gives 600 >> 4 = 37, then 37 >>
    // 1 = 18 for the block, and 18 >> 4 = 1 for the chunk.
    const ZEPH::Vector3i block = (origin >> m_meta.blockSizeExponent) >> lodShift;
    const ZEPH::Vector3i chunk = block >> ChunkShift;

    auto entry = m_chunks.find(chunk);
    // A chunk that is held but lacks this block is read again too; the merge in loadChunkData
    // keeps the blocks already in memory.
    if (entry == m_chunks.end() || entry->second.count(block) == 0)
        loadChunkData(chunk);
    if (!m_meta.metaLoaded && loadMeta() != META_OK)
        return;
    if (lod < 0 || lod >= m_meta.lodCount)
    {
        ZEPH_LOG_ERROR("VoxelStreamBlockFiles::emerge_block lod error: %d >= %u", lod, m_meta.lodCount);
        return;
    }
    if (!hasSize(*buffer))
    {
        const std::int32_t side = 1 << m_meta.blockSizeExponent;
        const ZEPH::Vector3i& size = buffer->get_size();
        ZEPH_LOG_ERROR("VoxelStreamBlockFiles::emerge_block block size error {%d,%d,%d} != {%d,%d,%d}", side, side,
                       side, size.x, size.y, size.z);
        return;
    }
    // Looked up again because loadChunkData may have added the chunk since the first search.
    entry = m_chunks.find(chunk);
    if (entry == m_chunks.end())
    {
        // No chunk file could be opened, so the folder may still have the older layout. The
        // conversion fills m_chunks for later calls, while this call reads its block straight from
        // its own file.
        convertBlockToTrunk();
        loadBlockData(*buffer, block);
        return;
    }
    const auto stored = entry->second.find(block);
    if (stored == entry->second.end())
    {
        loadBlockData(*buffer, block);
        return;
    }
    if (!m_serializer.unpack_block(stored->second, *buffer))
    {
        ZEPH_LOG_ERROR("VoxelStreamBlockFiles::emerge_block decoparess error %u",
                       static_cast<std::uint32_t>(stored->second.size()));
        return;
    }
    collectUsedMaterials(*buffer);
}

void VoxelStreamBlockFiles::loadBlockData(VoxelBuffer& buffer, const ZEPH::Vector3i& block)
{
    const ZEPH::String path = blockFilePath(block);
    std::unique_ptr<ZEPH::DataStream> stream = openForLoading(path, "loadBlockData", s_bBlockMissLogged, VOXEL_FILE_MISSING);
    if (!stream || isEmptyLoad(*stream, path, "loadBlockData"))
        return;
    std::uint8_t version = 0;
    if (check_record_header(*stream, FileVersion, BlockMagic, version) != VOXEL_FILE_OK)
        return;
    // The block's bytes do not carry the channel depths; the serializer takes value widths from
    // the buffer. They must therefore be set from the meta before unpacking, or the channels would
    // be read at the wrong widths.
    for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
        buffer.set_channel_depth(c, m_meta.channelDepths[c]);
    // With fewer than four bytes left the count becomes 0, which unpack_block refuses as too short
    // for its size prefix, so a cut-off file ends in the same error as a damaged one.
    const std::uint32_t count = bytesLeft(*stream) >= 4 ? stream->readUInt32() : 0;
    if (!m_serializer.unpack_block(*stream, count, buffer))
    {
        ZEPH_LOG_ERROR("VoxelStreamBlockFiles::emerge_block decoparess error %u", count);
        return;
    }
    stream->close();
}

void VoxelStreamBlockFiles::loadChunkData(const ZEPH::Vector3i& chunk)
{
    const ZEPH::String path = chunkFilePath(chunk);
    std::unique_ptr<ZEPH::DataStream> stream = openForLoading(path, "loadChunkData", s_bChunkMissLogged, ErrorOpenFailed);
    if (!stream)
        return;
    // The entry is made as soon as the file opens, before its content is checked. Even an empty
    // chunk file thus makes emerge_block look for a single-block file rather than start a
    // conversion.
    ChunkBlocks& entry = m_chunks[chunk];
    if (isEmptyLoad(*stream, path, "loadChunkData"))
        return;
    // Every record is read before any is kept: a bad one abandons the whole file.
    if (bytesLeft(*stream) < 4)
        return;
    const std::uint32_t count = stream->readUInt32();
    ChunkBlocks records;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint8_t version = 0;
        // The 12 bytes are the three coordinates. The checks in each round also bound the loop: a
        // record count larger than the file can hold fails at the first record that is not there.
        if (check_record_header(*stream, FileVersion, BlockMagic, version) != VOXEL_FILE_OK ||
            bytesLeft(*stream) < 12)
            return;
        const std::int32_t x = unbiased(stream->readUInt32());
        const std::int32_t y = unbiased(stream->readUInt32());
        const std::int32_t z = unbiased(stream->readUInt32());
        std::vector<std::uint8_t> bytes;
        if (!readBlockBytes(*stream, bytes))
            return;
        // If the file holds the same position twice, the later record wins.
        records[ZEPH::Vector3i(x, y, z)] = std::move(bytes);
    }
    // A block already held is newer than the file: either read from it before or stored since
    // and not yet written.
    for (auto& [position, bytes] : records)
        entry.try_emplace(position, std::move(bytes));
    stream->close();
}

void VoxelStreamBlockFiles::saveChunkData(const ZEPH::Vector3i& chunk)
{
    const auto entry = m_chunks.find(chunk);
    if (entry == m_chunks.end())
        return;
    const ZEPH::String path = chunkFilePath(chunk);
    const bool written = write_data_file(path, [&](ZEPH::DataStream& stream) {
        // The count goes first, then 21 bytes of header and the compressed bytes for each block:
        // blocks of 100 and 50 bytes make 4 + 121 + 71 = 196 bytes. After one failed write, ok
        // skips the rest, and the false answer makes write_data_file drop the temporary.
        bool ok = stream.writeUInt32(static_cast<std::uint32_t>(entry->second.size()));
        for (const auto& [block, bytes] : entry->second)
        {
            ok = ok && stream.write(BlockMagic, 4) == 4 && stream.writeUInt8(FileVersion) &&
                 stream.writeUInt32(biased(block.x)) && stream.writeUInt32(biased(block.y)) &&
                 stream.writeUInt32(biased(block.z)) && stream.writeUInt32(static_cast<std::uint32_t>(bytes.size())) &&
                 stream.write(bytes.data(), bytes.size()) == bytes.size();
        }
        return ok;
    });
    if (!written)
        ZEPH_LOG_ERROR("VoxelStreamBlockFiles::saveChunkData write failed: %s", path.c_str());
}

void VoxelStreamBlockFiles::saveAllChunks()
{
    // A packed game's terrain is read from its package only: files beside it would never be read.
    if (m_bUseZip)
        return;
    for (const auto& [chunk, blocks] : m_chunks)
        saveChunkData(chunk);
}

// Keeps the packed block in m_chunks only; the chunk file is written by saveChunkData. The
// position is already in blocks, unlike the voxel origin emerge_block takes, so it is not shifted
// by the block size exponent.
void VoxelStreamBlockFiles::store_block(ZEPH::Ref<VoxelBuffer> buffer, const ZEPH::Vector3i& block, std::int32_t /*lod*/)
{
    if (!m_bUseCache || m_strDirectoryPath.empty() || !buffer)
        return;
    collectUsedMaterials(*buffer);
    // A missing meta file does not stop the store, since the step below can create it. A code
    // above META_MISSING does, which keeps a meta file that exists but cannot be read from being
    // overwritten.
    if (!m_meta.metaLoaded && loadMeta() > META_MISSING)
        return;
    // Until the meta has been saved, the buffer at hand decides the channel depths for the whole
    // terrain. The flags are set only after the write succeeded, so a failed write is tried again
    // by the next store.
    if (!m_meta.metaSaved)
    {
        for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
            m_meta.channelDepths[c] = buffer->channel_depth(c);
        if (check_directory_created(m_strDirectoryPath) != 0 || !writeMeta())
            return;
        m_meta.metaLoaded = true;
        m_meta.metaSaved = true;
    }
    if (!hasSize(*buffer))
        return;
    // Depths are recorded once, in the meta, and not in each block. A block packed at other depths
    // could not be read back by them, so it is not kept.
    for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
        if (buffer->channel_depth(c) != m_meta.channelDepths[c])
            return;
    // The span points into the serializer's scratch memory, which the next call reuses, so the
    // bytes are copied into the map at once.
    const std::span<const std::uint8_t> bytes = m_serializer.pack_block(*buffer);
    m_chunks[block >> ChunkShift][block].assign(bytes.begin(), bytes.end());
}

bool VoxelStreamBlockFiles::writeMeta()
{
    // The braces fill the first 7 bytes, and the eight channel depths follow at offset 7, which
    // makes 15.
    std::uint8_t record[15] = {'V', 'X', 'B', 'M', FileVersion, m_meta.lodCount, m_meta.blockSizeExponent};
    std::copy(m_meta.channelDepths.begin(), m_meta.channelDepths.end(), record + 7);
    return write_data_file(metaFilePath(m_strDirectoryPath), [&](ZEPH::DataStream& stream) {
        return stream.write(record, sizeof(record)) == sizeof(record);
    });
}

std::int32_t VoxelStreamBlockFiles::loadMeta()
{
    if (m_strDirectoryPath.empty())
        raiseVoxelFatalError("VoxelStreamBlockFiles::loadMeta without a directory");
    std::unique_ptr<ZEPH::DataStream> stream = openStorageFile(metaFilePath(m_strDirectoryPath));
    // The same absent file gives two answers: META_MISSING when no meta was ever saved, META_EMPTY
    // when this stream counts it as saved.
    if (!stream && !m_meta.metaSaved)
        return META_MISSING;
    if (!stream || stream->size() == 0)
        return META_EMPTY;
    std::uint8_t version = 0;
    if (const std::int32_t code = check_record_header(*stream, FileVersion, MetaMagic, version); code != VOXEL_FILE_OK)
        return code;
    // Lod count, block size exponent and eight depths. All are checked before m_meta changes, so a
    // refused file leaves the current values in place. The exponent's range allows blocks of 2 to
    // 256 voxels a side.
    std::uint8_t fields[10] = {};
    if (stream->read(fields, sizeof(fields)) != sizeof(fields))
        return META_OUT_OF_RANGE;
    const std::uint8_t lodCount = fields[0];
    const std::uint8_t exponent = fields[1];
    if (lodCount < 1 || lodCount > 32 || exponent < 1 || exponent > 8 ||
        std::any_of(fields + 2, fields + 10, [](std::uint8_t depth) { return depth > VoxelBuffer::DEPTH_64; }))
        return META_OUT_OF_RANGE;
    m_meta.version = version;
    m_meta.lodCount = lodCount;
    m_meta.blockSizeExponent = exponent;
    std::copy(fields + 2, fields + 10, m_meta.channelDepths.begin());
    m_meta.metaLoaded = true;
    return META_OK;
}

bool VoxelStreamBlockFiles::isConversionTaken()
{
    return s_bConverted.load();
}

void VoxelStreamBlockFiles::setConversionTaken(bool taken)
{
    s_bConverted.store(taken);
}

void VoxelStreamBlockFiles::convertBlockToTrunk()
{
    // The order matters: a stream that already holds chunks leaves the flag alone, so it does not
    // use up the one conversion.
    if (!m_chunks.empty() || s_bConverted.exchange(true))
        return;
    ZEPH::StringVector names;
    ZEPH::PathUtil::EnumFilesInDir(names, m_strDirectoryPath + "blocks/lod0", false, false, false, true, false);
    // Sorted so that files are handled in the same order whatever order the folder listing gives.
    std::sort(names.begin(), names.end());
    std::size_t converted = 0;
    for (const ZEPH::String& name : names)
    {
        // "3.-2.17.vxb" splits into "3", "-2", "17" and "vxb", giving block (3, -2, 17), which
        // goes into chunk (0, -1, 1). Names with fewer than three parts are skipped.
        const ZEPH::StringVector parts = ZEPH::StringUtil::Split(name, ".");
        if (parts.size() < 3)
            continue;
        const ZEPH::Vector3i block(ZEPH::StringUtil::ParseInt(parts[0]), ZEPH::StringUtil::ParseInt(parts[1]),
                                   ZEPH::StringUtil::ParseInt(parts[2]));
        const ZEPH::String path = blockFilePath(block);
        std::unique_ptr<ZEPH::DataStream> stream =
            openForLoading(path, "convertBlockToTrunk", s_bConvertMissLogged, ErrorOpenFailed);
        if (!stream || isEmptyLoad(*stream, path, "convertBlockToTrunk"))
            return;
        std::uint8_t version = 0;
        std::vector<std::uint8_t> bytes;
        if (check_record_header(*stream, FileVersion, BlockMagic, version) != VOXEL_FILE_OK ||
            !readBlockBytes(*stream, bytes))
            return;
        m_chunks[block >> ChunkShift][block] = std::move(bytes);
        ++converted;
    }
    if (converted == 0)
        return;
    // Reached only after the loop has gone through all names, so no chunk file is written from a
    // conversion that stopped early.
    saveAllChunks();
    saveCache();
}

void VoxelStreamBlockFiles::loadUsedMaterialSet()
{
    if (isVoxelEditingMode())
        return;
    if (m_strDirectoryPath.empty())
    {
        ZEPH_LOG_ERROR("VoxelStreamBlockFiles::loadUsedMaterialSet without a terrain folder");
        return;
    }
    std::unique_ptr<ZEPH::DataStream> stream = openStorageFile(materialFilePath(m_strDirectoryPath));
    std::uint8_t header[2] = {};
    // The version is read and checked on its own before the set is cleared, so a missing file or
    // another version leaves the current ids untouched.
    if (!stream || stream->read(header, 1) != 1 || header[0] != FileVersion)
        return;
    m_usedMaterials.clear();
    if (stream->read(header + 1, 1) == 1)
    {
        // The count is one byte, so 255 entries hold any value it can take. A file shorter than
        // its count yields just the ids really read: bytes 1, 3, 5, 7 give the set {5, 7}.
        std::uint8_t ids[255];
        const std::size_t count = stream->read(ids, header[1]);
        m_usedMaterials.insert(ids, ids + count);
    }
    ZEPH_LOG_DEBUG("[VoxelStreamBlockFiles] loadUsedMaterialSet size: %d", static_cast<int>(m_usedMaterials.size()));
}

void VoxelStreamBlockFiles::saveUsedMaterialSet()
{
    if (!isVoxelEditingMode())
        return;
    if (m_strDirectoryPath.empty())
    {
        ZEPH_LOG_ERROR("VoxelStreamBlockFiles::saveUsedMaterialSet without a terrain folder");
        return;
    }
    if (check_directory_created(m_strDirectoryPath) != 0)
        return;
    // Made at its full size, so no growth has to move the header bytes.
    std::vector<std::uint8_t> record(2 + m_usedMaterials.size());
    record[0] = FileVersion;
    record[1] = static_cast<std::uint8_t>(m_usedMaterials.size());
    std::copy(m_usedMaterials.begin(), m_usedMaterials.end(), record.begin() + 2);
    if (!write_data_file(materialFilePath(m_strDirectoryPath), [&](ZEPH::DataStream& stream) {
            return stream.write(record.data(), record.size()) == record.size();
        }))
        ZEPH_LOG_ERROR("VoxelStreamBlockFiles::saveUsedMaterialSet write failed");
}

void VoxelStreamBlockFiles::clearUsedMaterialSet()
{
    if (isVoxelEditingMode())
        m_usedMaterials.clear();
}
}
