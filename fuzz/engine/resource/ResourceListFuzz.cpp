// A game's "res_config.txt" (lines "name=cached file", also "name = cached file"), as a
// downloaded game delivers it; the first byte chooses the game or the media list. The list's
// promise is checked: every listed name resolves to a plain file inside the cache folder.
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"

#include <cstddef>
#include <cstdint>

using ZEPH::String;

namespace
{
const String kCache = "/nonexistent/pelorin-fuzz-cache";

class FuzzRoots : public ZEPH::ResourceRootPaths
{
public:
    String getGamePath() const override { return "/nonexistent/pelorin-fuzz-game"; }
    String getRootPath() const override { return "/nonexistent/pelorin-fuzz-root"; }
    String getResourceCachePath() const override { return kCache; }
};

bool isInsideTheCache(const String& path)
{
    const String prefix = kCache + "/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const String file = path.substr(prefix.size());
    return !file.empty() && file != "." && file != ".." && file.find_first_of(String("/\\\0", 3)) == String::npos;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzRoots roots;
    ZEPH::ResourceRootPaths::setCurrent(&roots);
    if (size == 0)
        return 0;
    const bool game = (data[0] & 1) != 0;
    const String text(reinterpret_cast<const char*>(data + 1), size - 1);
    ZEPH::FileResourceManager files("fuzz");
    files.loadResourcesMD5(text, game);
    for (const ZEPH::FileResourceManager::ResourceList* list : {&files.getGameList(), &files.getMediaList()})
        for (const auto& entry : *list)
            if (!isInsideTheCache(files.getFullPath(entry.first)))
                __builtin_trap();
    return 0;
}
