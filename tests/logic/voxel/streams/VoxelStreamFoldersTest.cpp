/*
 * Checks which folders a voxel stream reads, writes and deletes: for a packed game, for a save
 * that fails or was cut short, and for names and paths that lead outside the terrain and cache
 * folders. The cases lay out files through the fixture, drive a stream, then compare what is on
 * disk with bytes built by the helpers below. An edit goes through store_block, saveAllChunks and
 * saveCache, in that order, before the game folder is expected to hold it.
 */
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"

#include "engine/resource/ZipResourceManager.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/logic/voxel/streams/VoxelStreamFixture.h"

#include <gtest/gtest.h>

namespace QUADRON
{
namespace
{
// Packs a 16-voxel block whose channel 0 holds one value throughout, so a single number tells the
// blocks of a case apart.
std::string packedUniformBlock(std::uint64_t type)
{
    ZEPH::Ref<VoxelBuffer> buffer(new VoxelBuffer());
    buffer->create(16, 16, 16);
    buffer->reset_channel(0, type);
    VoxelBlockSerializerInternal serializer;
    return bytesOf(serializer.pack_block(*buffer));
}

// Builds a chunk file with a single block record. Each coordinate is stored with 10000 added,
// highest byte first: 2 becomes 10002, or 00 00 27 12. The unsigned sum also takes negative
// coordinates, -1 becoming 9999.
std::string chunkFileOf(const ZEPH::Vector3i& block, const std::string& packed)
{
    auto be = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    return be(1) + "VXB_" + '\x01' + be(block.x + 10000u) + be(block.y + 10000u) + be(block.z + 10000u) +
           be(static_cast<std::uint32_t>(packed.size())) + packed;
}

// The explicit length of 10 is needed because the literal contains zero bytes; without it the
// string would end at the first one.
const std::string NewBufferMeta = std::string("VXBM\x01\x01\x04\x00\x00\x03", 10) + std::string(5, '\0');

// Fails the copy into the folder that saveCache builds beside the saved terrain.
class FailingSaveCopy : public VoxelStreamBlockFiles
{
protected:
    // The base copy is not even called for a .saving path, so nothing is written there. Other
    // copies still work, which lets the stream fill its cache from the saved terrain first.
    bool copyTree(const ZEPH::String& from, const ZEPH::String& to) override
    {
        return to.find(".saving") == ZEPH::String::npos && VoxelStreamBlockFiles::copyTree(from, to);
    }
};

using VoxelStreamFoldersTest = VoxelStreamFixture;

TEST_F(VoxelStreamFoldersTest, APackedGameReadsItsTerrainFromTheZipAndNeverUsesTheCache)
{
    // The old roots must go first. Assigning over them would construct the new object and then run
    // the old destructor, leaving no current roots.
    m_roots.reset();
    m_roots = std::make_unique<VoxelStreamRoots>(path("nogame/"), path("package/"), path("cache/"));
    std::filesystem::create_directories(m_root / "package");
    // The chunk is named 0.0.0 but holds block (2, 0, 0), which is why voxel 32 is asked for
    // below. The last material byte, 0x4D, is the 77 expected in the set.
    writeZip(path("package/g.zip"), {{"terrain/island/meta.vxbm", NewBufferMeta},
                                     {"terrain/island/blocks/lod0/0.0.0.chunk", chunkFileOf(ZEPH::Vector3i(2, 0, 0), packedUniformBlock(77))},
                                     {"terrain/island/usedMaterial.vxmat", std::string("\x01\x01\x4D", 3)}});
    ZEPH::ZipResourceManager zips;
    zips.addGameZip(path("package/g.zip").c_str(), "GameZipArchive", path("package/").c_str());

    auto stream = VoxelStreamBlockFiles::createForTerrain("island", true, path("cache/2/").c_str());
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->isUseZip());
    EXPECT_FALSE(stream->isUseCache());
    EXPECT_EQ(std::string(stream->getDirectoryPath().c_str()), path("package/terrain/island/"));
    EXPECT_EQ(stream->getUsedMaterials(), (std::set<std::uint8_t>{77}));

    ZEPH::Ref<VoxelBuffer> buffer = block();
    stream->emerge_block(buffer, ZEPH::Vector3i(32, 0, 0), 0);
    EXPECT_EQ(buffer->voxel_at(0, 0, 0, 0), 77u);
    EXPECT_NE(stream->openStorageFile(stream->getDirectoryPath() + "meta.vxbm"), nullptr);

    // Storing and saving on a packed game must leave no trace: neither the cache folder nor a
    // terrain folder beside the zip appears, and clearing the absent cache still succeeds.
    stream->store_block(buffer, ZEPH::Vector3i(3, 0, 0), 0);
    stream->saveAllChunks();
    stream->saveCache();
    EXPECT_TRUE(stream->clearCache());
    EXPECT_FALSE(exists("cache/2"));
    EXPECT_FALSE(exists("package/terrain"));
}

TEST_F(VoxelStreamFoldersTest, AFailedSaveLeavesTheSavedTerrainWhole)
{
    write("game/terrain/island/meta.vxbm", NewBufferMeta);
    write("game/terrain/island/blocks/lod0/0.0.0.chunk", chunkFileOf(ZEPH::Vector3i(0), packedUniformBlock(5)));
    setEditing(true);
    ZEPH::Ref<VoxelStreamBlockFiles> failing(new FailingSaveCopy());
    failing->setCachePath(path("cache/1/").c_str());
    failing->setSaveDirectory("terrain/island/");
    // Setting the save directory has already copied the saved terrain into the cache, so the
    // failure below can only come from the save.
    ASSERT_EQ(read("cache/1/meta.vxbm"), NewBufferMeta);

    ZEPH::Ref<VoxelBuffer> edited = block();
    edited->reset_channel(0, 9);
    failing->store_block(edited, ZEPH::Vector3i(0), 0);
    failing->saveAllChunks();
    failing->saveCache();
    EXPECT_GE(LogCapture::countContaining("[VoxelStreamBlockFiles] copy cache to storage failed!"), 1u);
    // The edit of value 9 must not reach the saved chunk, which still holds 5, and the half-made
    // .saving folder must be gone.
    EXPECT_EQ(read("game/terrain/island/blocks/lod0/0.0.0.chunk"), chunkFileOf(ZEPH::Vector3i(0), packedUniformBlock(5)));
    EXPECT_EQ(read("game/terrain/island/meta.vxbm"), NewBufferMeta);
    EXPECT_FALSE(exists("game/terrain/.island.saving"));

    // A fresh cache folder keeps the failed stream's cached edit out of this run; the same edit is
    // stored again and now replaces the saved chunk.
    auto working = VoxelStreamBlockFiles::createForTerrain("island", true, path("cache/3/").c_str());
    working->store_block(edited, ZEPH::Vector3i(0), 0);
    working->saveAllChunks();
    working->saveCache();
    EXPECT_EQ(read("game/terrain/island/blocks/lod0/0.0.0.chunk"), chunkFileOf(ZEPH::Vector3i(0), packedUniformBlock(9)));
    EXPECT_FALSE(exists("game/terrain/.island.saving"));
    EXPECT_FALSE(exists("game/terrain/.island.old"));
}

TEST_F(VoxelStreamFoldersTest, ASaveCutBetweenItsRenamesGetsTheSavedTerrainBackAtTheNextStart)
{
    // The saved terrain was renamed aside and the new copy not yet renamed into its place.
    const std::string saved = chunkFileOf(ZEPH::Vector3i(0), packedUniformBlock(5));
    write("game/terrain/.island.old/meta.vxbm", NewBufferMeta);
    write("game/terrain/.island.old/blocks/lod0/0.0.0.chunk", saved);
    write("game/terrain/.island.saving/meta.vxbm", NewBufferMeta);
    setEditing(true);
    // Creating the stream is enough to bring the old folder back, and this happens before the
    // cache is filled, since the cache already holds the restored chunk. The .saving folder has no
    // chunk file, so taking it instead would lose the block.
    auto editor = VoxelStreamBlockFiles::createForTerrain("island", true, path("cache/1/").c_str());
    ASSERT_TRUE(editor);
    EXPECT_EQ(read("cache/1/blocks/lod0/0.0.0.chunk"), saved);
    EXPECT_EQ(read("game/terrain/island/blocks/lod0/0.0.0.chunk"), saved);
    EXPECT_FALSE(exists("game/terrain/.island.old"));
    EXPECT_EQ(LogCapture::countContaining("restored the terrain of a cut save"), 1u);
}

TEST_F(VoxelStreamFoldersTest, TerrainNamesThatLeaveTheTerrainFolderGetNoStream)
{
    write("game/keep.txt", "k");
    write("game/terrain/keep.txt", "k");
    write("outside/keep.txt", "k");
    // The name linked is a plain one and passes the name check; only its target lies outside. A
    // stream is therefore made, but with an empty save path.
    std::filesystem::create_directory_symlink(m_root / "outside", m_root / "game" / "terrain" / "linked");
    setEditing(true);
    for (const char* name : {"", ".", "..", "../", "a/b", "a\\b", "./"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(VoxelStreamBlockFiles::createForTerrain(name, true, path("cache/1/").c_str()));
    }
    EXPECT_GE(LogCapture::countContaining("[VoxelStreamBlockFiles] refused terrain name: a/b"), 1u);

    auto linked = VoxelStreamBlockFiles::createForTerrain("linked", true, path("cache/1/").c_str());
    ASSERT_TRUE(linked);
    EXPECT_TRUE(linked->getSavePath().empty());
    linked->clearStorage();

    // Setting the directory directly skips the name check of createForTerrain, so this exercises
    // the check on the folder itself.
    ZEPH::Ref<VoxelStreamBlockFiles> direct(new VoxelStreamBlockFiles());
    direct->setUseCache(false);
    direct->setSaveDirectory("terrain/../");
    EXPECT_TRUE(direct->getSavePath().empty());
    direct->clearStorage();
    EXPECT_GE(LogCapture::countContaining("[VoxelStreamBlockFiles] refused folder outside the terrain and cache folders"), 2u);

    write("game/terrain/island/meta.vxbm", NewBufferMeta);
    // One trailing slash after a real name is accepted, unlike ./ and ../ above. Clearing then
    // removes this terrain alone and leaves its neighbours.
    auto island = VoxelStreamBlockFiles::createForTerrain("island/", true, path("cache/1/").c_str());
    ASSERT_TRUE(island);
    EXPECT_EQ(std::string(island->getSavePath().c_str()), path("game/terrain/island/"));
    island->clearStorage();
    EXPECT_FALSE(exists("game/terrain/island"));
    for (const char* kept : {"game/keep.txt", "game/terrain/keep.txt", "outside/keep.txt"})
        EXPECT_TRUE(exists(kept)) << kept;
}

TEST_F(VoxelStreamFoldersTest, ACacheOutsideTheCacheRootIsNotDeleted)
{
    write("elsewhere/meta.vxbm", NewBufferMeta);
    ZEPH::Ref<VoxelStreamBlockFiles> stream(new VoxelStreamBlockFiles());
    // The folder is inside the case's temporary tree but not under the cache root, so clearCache
    // must return false and keep its file.
    stream->setCachePath(path("elsewhere/").c_str());
    EXPECT_FALSE(stream->clearCache());
    EXPECT_TRUE(exists("elsewhere/meta.vxbm"));

    write("cache/4/meta.vxbm", NewBufferMeta);
    stream->setCachePath(path("cache/4/").c_str());
    // Setting a cache path under the cache root removes what an earlier run left there, but not
    // the root itself. Clearing the folder once it is absent counts as success.
    EXPECT_FALSE(exists("cache/4"));
    EXPECT_TRUE(exists("cache"));
    EXPECT_TRUE(stream->clearCache());
}
}
}
