/*
 * Opens and writes static batch files and codes the texts and boxes inside them. Opening prefers a
 * file on disk and falls back to the game archives. The writer's text and box must stay in step
 * with readBatchText and readBatchBox, because the layout carries no field markers.
 */
#include "logic/world/StaticBatchFile.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/stream/FileStreamDataStream.h"
#include "engine/util/PathUtil.h"
#include "logic/voxel/terrain/streams/TerrainStreamReader.h"
#include "logic/world/FileWithFolders.h"

#include <algorithm>
#include <fstream>
#include <limits>

namespace QUADRON
{
std::unique_ptr<ZEPH::DataStream> openStaticBatchFile(const ZEPH::String& path, const ZEPH::String& gameRoot)
{
    if (ZEPH::PathUtil::IsFileExist(path))
    {
        auto file = std::make_unique<std::ifstream>(path.c_str(), std::ios::binary);
        // A file that exists but can't be opened ends the search here; the archives are not tried.
        if (!*file)
            return nullptr;
        return std::make_unique<ZEPH::FileStreamDataStream>(path, file.release(), true);
    }
    const ZEPH::ZipResourceManager* archives = ZEPH::ZipResourceManager::Instance();
    ZEPH::String inArchive = path;
    // Archive entries are looked up without the game root. With root "/game/", the path
    // "/game/maps/a.bin" is searched as "maps/a.bin"; a path without the root is used whole.
    const std::size_t root = gameRoot.empty() ? ZEPH::String::npos : inArchive.find(gameRoot);
    if (root != ZEPH::String::npos)
        inArchive.erase(root, gameRoot.size());
    ZEPH::String content;
    if (archives == nullptr || !archives->readGameZipFile(inArchive, content))
        return nullptr;
    return ZEPH::FileResourceManager::createStreamFromText(path, content);
}

bool writeStaticBatchFile(const ZEPH::String& path, const std::string& bytes)
{
    if (writeFileWithFolders(path, bytes))
        return true;
    ZEPH_LOG_ERROR("could not write the static batch file %s", path.c_str());
    return false;
}

void StaticBatchFileWriter::text(const ZEPH::String& value)
{
    // Texts over 65,535 bytes are cut to that length. The stored length is the capped one, so a
    // reader still finds the next field in place.
    const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(value.size(), std::numeric_limits<std::uint16_t>::max()));
    raw(&length, 2);
    raw(value.data(), length);
}

void StaticBatchFileWriter::box(const ZEPH::Box& value)
{
    // Writes x, y, z of the minimum corner, then of the maximum, the order in which readBatchBox
    // picks up its six floats.
    for (const ZEPH::Vector3* corner : {&value.vMin, &value.vMax})
        for (int axis = 0; axis < 3; ++axis)
            bigEndian((*corner)[axis]);
}

bool readBatchText(TerrainStreamReader& reader, ZEPH::String& text, const char* what)
{
    std::vector<std::uint16_t> length;
    std::vector<char> bytes;
    // length[0] is read only once the first call has succeeded. On failure text keeps its old
    // value.
    if (!reader.readRaw(length, 1, what) || !reader.readRaw(bytes, length[0], what))
        return false;
    text.assign(bytes.data(), bytes.size());
    return true;
}

bool readBatchBox(TerrainStreamReader& reader, ZEPH::Box& box)
{
    float corners[6];
    if (!reader.readBigEndianFloats(corners, 1, 6, "a batch's box"))
        return false;
    // The file holds no validity flag, so a box that was read counts as valid.
    box.isValid = true;
    box.vMin = ZEPH::Vector3(corners[0], corners[1], corners[2]);
    box.vMax = ZEPH::Vector3(corners[3], corners[4], corners[5]);
    return true;
}
}
