// Paths from outside (settings, scripts, package names) through the text-only path helpers,
// as "path\0base".
#include "engine/util/PathUtil.h"

#include "fuzz/support/TwoTexts.h"

#include <cstddef>
#include <cstdint>

using ZEPH::PathUtil;
using ZEPH::String;

// No result is checked here, so an input fails only when a helper crashes, hangs or trips a
// sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [path, base] = splitAtZero(data, size, "game/");

    // The split texts are const, so the helper that takes its text to change in place gets a copy;
    // the calls below still see the path as it came.
    String formatted = path;
    // The flag is the parity of the whole input's size, separator included: 7 bytes give true, 8
    // give false.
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
    // The base goes first here and in Join, but second in GetRelativePath.
    PathUtil::ResolveResourcePath(base, path);
    PathUtil::Join(base, path);
    return 0;
}
