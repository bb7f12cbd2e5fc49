/*
 * Gives the voxel stream tests a folder tree of their own and helpers that write and read its
 * files as raw bytes. SetUp builds the tree, then makes its folders the current resource roots, so
 * that streams resolve their paths inside it. TearDown puts back the process-wide state, the
 * conversion flag, roots and editing query, before it deletes the tree.
 */
#pragma once

#include "engine/resource/ResourceRootPaths.h"
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/VoxelEditingMode.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/mapfile/MapFileTestSupport.h"
#include "tests/logic/voxel/VoxelPoolFixture.h"
#include "tests/support/StaleTempFolders.h"
#include "tests/support/TempFolderRegistry.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace QUADRON
{
// The engine root's folders as the block files read them: a game folder, the folder of the
// game's package and the resource cache, all in a temporary folder of the case's own.
class VoxelStreamRoots : public ZEPH::ResourceRootPaths
{
public:
    VoxelStreamRoots(std::string game, std::string package, std::string cache)
        : m_game(game.c_str()), m_package(package.c_str()), m_cache(cache.c_str())
    {
        // The destructor clears the current roots without checking that they are still this
        // object. To replace the roots, destroy the old object before making the new one.
        setCurrent(this);
    }
    ~VoxelStreamRoots() override { setCurrent(nullptr); }

    ZEPH::String getGamePath() const override { return m_game; }
    ZEPH::String getRootPath() const override { return m_game; }
    ZEPH::String getResourceCachePath() const override { return m_cache; }
    ZEPH::String getGamePackagePath() const override { return m_package; }

private:
    ZEPH::String m_game, m_package, m_cache;
};

class VoxelStreamFixture : public VoxelPoolFixture
{
protected:
    void SetUp() override
    {
        VoxelPoolFixture::SetUp();
        LogCapture::install();
        m_root = TestSupport::makeTempFolder("pelorin-voxel-streams-");
        std::filesystem::create_directories(m_root / "game" / "terrain");
        std::filesystem::create_directories(m_root / "cache");
        TestSupport::registerTempFolder(m_root);
        m_roots = std::make_unique<VoxelStreamRoots>(path("game/"), path("package/"), path("cache/"));
        // The flag is static and outlives a case, so it is reset here.
        setEditing(false);
        // Kept for TearDown, so that a conversion in one case does not change what the next one
        // finds.
        m_bConversionTaken = VoxelStreamBlockFiles::isConversionTaken();
    }
    void TearDown() override
    {
        VoxelStreamBlockFiles::setConversionTaken(m_bConversionTaken);
        m_roots.reset();
        setVoxelEditingModeQuery(nullptr);
        TestSupport::removeTempFolder(m_root);
        VoxelPoolFixture::TearDown();
    }

    static void setEditing(bool editing)
    {
        editingFlag() = editing;
        setVoxelEditingModeQuery([] { return editingFlag(); });
    }
    static bool& editingFlag()
    {
        static bool editing = false;
        return editing;
    }

    std::string path(const std::string& relative) const { return (m_root / relative).string(); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(m_root / relative); }

    // Creates missing parent folders and replaces an existing file. The temporary stream closes at
    // the end of its statement, so the bytes are written out before the next call.
    void write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path file = m_root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, so comparing it with non-empty expected bytes
    // fails.
    std::string read(const std::string& relative) const
    {
        std::ifstream file(m_root / relative, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    static ZEPH::Ref<VoxelBuffer> block(std::int32_t side = 16)
    {
        ZEPH::Ref<VoxelBuffer> buffer(new VoxelBuffer());
        buffer->create(side, side, side);
        return buffer;
    }

    std::filesystem::path m_root;
    std::unique_ptr<VoxelStreamRoots> m_roots;
    bool m_bConversionTaken = false;
};

// Copies the bytes, zeros included, so the string stays valid after the serializer behind the span
// is gone.
inline std::string bytesOf(std::span<const std::uint8_t> bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}
