#pragma once

// The terrain folder of the block-file targets: a game folder of this process's own holding
// "terrain/fuzz/", where each input is written under the name of the file it stands for and
// read back by a game's stream (no cache), as a downloaded game package delivers it.
#include "engine/resource/ResourceRootPaths.h"
#include "fuzz/support/FuzzInputFile.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"

#include <filesystem>
#include <string>
#include <system_error>

class VoxelTerrainFuzzFolder : public ZEPH::ResourceRootPaths
{
public:
    static VoxelTerrainFuzzFolder& get()
    {
        static VoxelTerrainFuzzFolder folder;
        return folder;
    }

    ZEPH::String getGamePath() const override { return m_game; }
    ZEPH::String getRootPath() const override { return m_game; }
    ZEPH::String getResourceCachePath() const override { return m_game + "cache/"; }

    // Empties the terrain folder and writes the input as the named file of it.
    void write(const std::string& name, const std::uint8_t* data, std::size_t size) const
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_terrain, ignored);
        std::filesystem::create_directories((m_terrain / name).parent_path(), ignored);
        FuzzInputFolder::get().write((std::filesystem::path("game/terrain/fuzz") / name).string(), data, size);
    }

    // A stream of a game over the folder, with the meta file of 16-voxel blocks written first
    // unless the input is the meta file.
    ZEPH::Ref<QUADRON::VoxelStreamBlockFiles> stream(bool withMeta = true) const
    {
        if (withMeta)
        {
            static const std::uint8_t meta[15] = {'V', 'X', 'B', 'M', 1, 1, 4, 0, 0, 3, 0, 0, 0, 0, 0};
            FuzzInputFolder::get().write("game/terrain/fuzz/meta.vxbm", meta, sizeof(meta));
        }
        return QUADRON::VoxelStreamBlockFiles::createForTerrain("fuzz", false, "");
    }

private:
    VoxelTerrainFuzzFolder()
        : m_terrain(FuzzInputFolder::get().path() / "game" / "terrain" / "fuzz"),
          m_game((FuzzInputFolder::get().path().string() + "/game/").c_str())
    {
        setCurrent(this);
    }

    std::filesystem::path m_terrain;
    ZEPH::String m_game;
};
