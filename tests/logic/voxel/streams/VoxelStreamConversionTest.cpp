// Its own executable: the conversion of single-block files runs once per process.
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"

#include "tests/logic/voxel/streams/VoxelStreamFixture.h"

#include <gtest/gtest.h>

namespace QUADRON
{
namespace
{
// Builds one .vxb file: the bytes of VXB_ and a 1, the payload length in four bytes with the
// highest first, then the payload. A payload of 300 bytes has the length 00 00 01 2C.
std::string singleBlockFile(const std::string& packed)
{
    const auto size = static_cast<std::uint32_t>(packed.size());
    return std::string("VXB_\x01", 5) + static_cast<char>(size >> 24) + static_cast<char>(size >> 16) +
           static_cast<char>(size >> 8) + static_cast<char>(size) + packed;
}

using VoxelStreamConversionTest = VoxelStreamFixture;

TEST_F(VoxelStreamConversionTest, SingleBlockFilesBecomeChunkFilesOnTheFirstUnknownChunk)
{
    // The plain serialized form of each source block by block position; loaded blocks are compared
    // with this, not with the packed file bytes.
    std::map<ZEPH::Vector3i, std::string> serialized;
    VoxelBlockSerializerInternal serializer;
    write("game/terrain/island/meta.vxbm", std::string("VXBM\x01\x01\x04", 7) + std::string(8, '\0'));
    // Blocks 0 and 1 share a chunk. The third has a negative coordinate: -1 rounds down to chunk
    // -1, 2 falls in chunk 0 and 17 in chunk 1, hence -1.0.1.chunk below.
    for (const ZEPH::Vector3i& position : {ZEPH::Vector3i(0, 0, 0), ZEPH::Vector3i(1, 0, 0), ZEPH::Vector3i(-1, 2, 17)})
    {
        ZEPH::Ref<VoxelBuffer> source = block();
        source->set_channel_depth(2, VoxelBuffer::DEPTH_8);
        // The value differs by block (5, 6 and 4), so a block read from the wrong place cannot
        // match.
        source->put_voxel(static_cast<std::uint64_t>(position.x + 5), 1, 2, 3, 0);
        source->put_voxel(17, 4, 5, 6, 1);
        serialized[position] = bytesOf(serializer.serialize(*source));
        write("game/terrain/island/blocks/lod0/" + std::to_string(position.x) + "." + std::to_string(position.y) + "." +
                  std::to_string(position.z) + ".vxb",
              singleBlockFile(bytesOf(serializer.pack_block(*source))));
    }
    setEditing(true);
    auto editor = VoxelStreamBlockFiles::createForTerrain("island", true, path("cache/1/").c_str());
    ZEPH::Ref<VoxelBuffer> loaded = block();
    // The request names a voxel origin: 16 is where block 1 starts. No chunk file has been written
    // yet, so this request sets off the conversion.
    editor->emerge_block(loaded, ZEPH::Vector3i(16, 0, 0), 0);
    EXPECT_EQ(bytesOf(serializer.serialize(*loaded)), serialized[ZEPH::Vector3i(1, 0, 0)]);

    for (const char* folder : {"cache/1/", "game/terrain/island/"})
    {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(exists(std::string(folder) + "blocks/lod0/0.0.0.chunk"));
        EXPECT_TRUE(exists(std::string(folder) + "blocks/lod0/-1.0.1.chunk"));
        // The old block file stays beside the new chunk files.
        EXPECT_TRUE(exists(std::string(folder) + "blocks/lod0/1.0.0.vxb"));
    }

    // The chunk files alone now give every block.
    for (const auto& [position, bytes] : serialized)
        std::filesystem::remove(m_root / "game/terrain/island/blocks/lod0" /
                                (std::to_string(position.x) + "." + std::to_string(position.y) + "." +
                                 std::to_string(position.z) + ".vxb"));
    setEditing(false);
    auto game = VoxelStreamBlockFiles::createForTerrain("island", false, "");
    for (const auto& [position, bytes] : serialized)
    {
        ZEPH::Ref<VoxelBuffer> buffer = block();
        buffer->set_channel_depth(2, VoxelBuffer::DEPTH_8);
        // Block (-1, 2, 17) is asked for at voxel (-16, 32, 272).
        game->emerge_block(buffer, position * 16, 0);
        EXPECT_EQ(bytesOf(serializer.serialize(*buffer)), bytes);
    }
}
}
}
