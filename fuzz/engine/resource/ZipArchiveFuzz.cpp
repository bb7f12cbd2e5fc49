// A downloaded game zip, loaded as the game's package (index, logic package, folder listings)
// and every file of it read back.
#include "engine/resource/ZipResourceManager.h"
#include "engine/resource/ZipSystemArchive.h"

#include "fuzz/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzInputFolder& folder = FuzzInputFolder::get();
    const std::string path = folder.write("game.zip", data, size);
    const ZEPH::String root = ((folder.path() / "game").string() + "/").c_str();
    ZEPH::ZipResourceManager zips;
    zips.addGameZip(path.c_str(), "GameZipArchive", root);
    ZEPH::ZipSystemArchive* game = zips.getArchiveByName("GameZipArchive");
    if (!game)
        return 0;
    ZEPH::String content;
    for (const ZEPH::String& file : game->getFileSet())
        zips.readGameZipFile(file, content);
    for (const ZEPH::String& entry : zips.listDirectory(root))
        zips.resourceExists(entry);
    return 0;
}
