// A downloaded map package: unpacked into a map folder and checked against its own
// "checksums.md5", unlisted files removed, as a download does; the same bytes read as a version
// file. The map folder sits alone in a guard folder, so an entry that lands beside it (a name
// that climbed out) is caught.
#include "client/mappackage/MapPackageArchive.h"
#include "client/mappackage/MapPackageCheck.h"
#include "client/mappackage/MapVersionFile.h"

#include "fuzz/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzInputFolder& input = FuzzInputFolder::get();
    const std::string package = input.write("package.zip", data, size);
    const std::filesystem::path guard = input.path() / "guard";
    const std::filesystem::path map = guard / "inner" / "map";
    std::error_code ignored;
    std::filesystem::remove_all(guard, ignored);
    std::filesystem::create_directories(map, ignored);

    const ZEPH::String mapFolder(map.c_str());
    if (GameClient::MapPackageArchive::unpack(package.c_str(), mapFolder) ==
        GameClient::MapPackageArchive::UnpackResult::Unpacked)
        GameClient::MapPackageCheck::checkMd5(mapFolder, true);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(guard, ignored))
    {
        const std::filesystem::path relative = entry.path().lexically_relative(guard);
        const auto first = relative.begin();
        if (*first != "inner" || (relative != "inner" && *std::next(first) != "map"))
            std::abort();
    }

    std::int32_t version = 0;
    GameClient::MapVersionFile::read(package.c_str(), version);
    return 0;
}
