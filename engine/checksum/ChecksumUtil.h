#pragma once

#include "engine/checksum/MD5.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <functional>
#include <istream>
#include <map>
#include <utility>

namespace ZEPH
{
// Reads checksum lists such as a map package's "checksums.md5" and verifies the files they
// list. The line format is described in ChecksumUtil.cpp.
class ChecksumUtil
{
public:
    using ChecksumMap = std::map<String, MD5::Digest, std::less<String>, SA<std::pair<const String, MD5::Digest>>>;

    // Entries by file name; a later entry for a name replaces an earlier one. Empty when the
    // file cannot be opened.
    static ChecksumMap parseChecksumFile(const String& path);
    // Reads one entry; false (logged unless the file simply ended) for a malformed line, whose
    // line end is then left unread.
    static bool readLine(std::istream& file, MD5::Digest& digest, String& name);
    // Picks the algorithm by the file's extension; true when every listed file matches.
    static bool verify(const String& path);
    // A listed name must stay inside the list's folder: an absolute name or one that climbs out
    // with ".." fails the check.
    static bool verifyMd5(const String& path);
};
}
