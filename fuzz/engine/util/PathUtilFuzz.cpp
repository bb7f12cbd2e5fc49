// Paths from outside (settings, scripts, package names) through the text-only path helpers,
// as "path\0base".
#include "engine/util/PathUtil.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using ZEPH::PathUtil;
using ZEPH::String;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const auto* split = static_cast<const char*>(std::memchr(text, '\0', size));
    const String path(text, split ? static_cast<std::size_t>(split - text) : size);
    const String base = split ? String(split + 1, text + size) : String("game/");

    String formatted = path;
    PathUtil::FormatFilePath(formatted, (size & 1) != 0);
    PathUtil::SimplifyPath(path);
    PathUtil::GetRootPath(path);
    PathUtil::IsRootPath(path);
    PathUtil::IsAbsolutePath(path);
    PathUtil::GetFileExt(path, true);
    PathUtil::GetFileName(path, false);
    PathUtil::GetFileDirPath(path);
    PathUtil::GetParentDir(path);
    PathUtil::GetLastDirName(path);
    PathUtil::GetLastDirNameSlash(path);
    PathUtil::GetLastPathComponent(path);
    PathUtil::GetNameAfterLastSlash(path);
    PathUtil::GetRelativePath(path, base);
    PathUtil::ReplaceExtension(path, ".lua");
    PathUtil::ResolveResourcePath(base, path);
    PathUtil::Join(base, path);
    return 0;
}
