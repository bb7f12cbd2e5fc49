#pragma once

#include "engine/memory/String.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <string_view>

namespace ZEPH
{
// Static helpers for file names and the file system. Paths are UTF-8; '/' is written, '/' and
// '\' are read. No helper throws or logs: a failure is a false, empty or zero answer.
class PathUtil
{
public:
    // Whether the C runtime runs in a UTF-8 locale (set by the engine root). When clear, every
    // path is converted to the system code page right before the system call, and every name
    // that the system returns is converted back.
    static bool utf8Locale;

    // The path in the form the system call takes: unchanged when utf8Locale is set, else in the
    // system code page. Paths are checked (kept inside their folders) as UTF-8 text, and in a
    // double-byte page the second byte of a character may be '\\', which the file layer reads
    // as a separator; a path whose conversion would gain a separator so is refused: the empty
    // text, which names nothing.
    static String toSystemEncoding(const String& path);
    // A name as the system gives it back, in UTF-8.
    static String fromSystemEncoding(const String& name);

    // Normalising (text only).
    static void FormatFilePath(String& path, bool lowerCase = false);
    static String SimplifyPath(const String& path);
    static String GetFullPath(const String& path);
    static String GetCurrentDir();
    static String GetRootPath(const String& path);
    static bool IsRootPath(const String& path);
    static bool IsAbsolutePath(const String& path);
    static bool IsRelativePath(const String& path);
    static bool EndsWithSeparator(const String& path);

    // Joins the non-empty parts in order, writing the system's separator ('/' here, '\' on
    // Windows) after every part but the last that does not end with one; nothing else changes
    // (FormatFilePath normalises the result).
    template <typename... Parts>
    static String Join(const Parts&... parts)
    {
        static_assert(sizeof...(Parts) >= 2, "Join takes two or more parts");
        const std::string_view views[] = {viewOf(parts)...};
        return joinParts(views, sizeof...(Parts));
    }

    // Name parts (text only).
    static String GetFileExt(const String& name, bool withDot = false);
    static String GetFileName(const String& path, bool withExtension = true);
    static String GetFileDirPath(const String& path);
    static String GetParentDir(const String& path);
    static String GetLastDirName(const String& path);
    static String GetLastDirNameSlash(const String& path);
    static String GetLastPathComponent(const String& path);
    static String GetNameAfterLastSlash(const String& path);
    static String GetRelativePath(const String& path, const String& base);
    static String ReplaceExtension(const String& path, const String& extension);
    static String ResolveResourcePath(const String& path, const String& fileName);
    static String GetTimeStampName();

    // File system.
    static bool IsFileExist(const String& path);
    static bool IsDirExist(const String& path);
    static bool GetFileSize(const String& path, std::uint64_t& size);
    static std::uint64_t GetFileLength(const String& path);
    static bool CreateDir(const String& path);
    static bool EnsureDir(const String& path);
    static bool DelFile(const String& path);
    static bool DelDir(const String& path);
    static bool DelPath(const String& path);
    static bool RenameFile(const String& from, const String& to);
    static bool CopyFile(const String& from, const String& to, bool flag = true);
    static bool CopyDir(const String& from, const String& to, bool flag = true, bool continueOnError = false);
    static bool CopyPath(const String& from, const String& to);
    static void EnumFilesInDir(StringVector& out, const String& directory, bool includeDirectories, bool recursive,
                               bool fullPath, bool includeEmpty, bool includeHidden);
    static void EnumDirsInDir(StringVector& out, const String& directory, bool recursive = false);

private:
    static std::string_view viewOf(const String& part) { return std::string_view(part.data(), part.size()); }
    static std::string_view viewOf(const char* part) { return part; }
    static String joinParts(const std::string_view* parts, std::size_t count);
};
}
