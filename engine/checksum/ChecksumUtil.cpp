// Checksum list ("checksums.md5"): text, one entry a line, as md5sum writes it.
//
//   field       form                                   meaning
//   (blanks)    any blanks and empty lines             skipped before an entry
//   hash        32 hexadecimal digits, either case     the 16 digest bytes in order, two digits a byte
//   separator   exactly 2 characters                   typically "  " (text) or " *" (binary)
//   name        1 to 254 characters up to the line end the file, relative to the list's folder;
//                                                      '/' or '\' separates folders
//   line end    "\n" or "\r\n"
//
// A malformed line is logged and skipped; the entries that follow are still read.

#include "engine/checksum/ChecksumUtil.h"

#include "engine/log/Log.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include <cctype>
#include <fstream>
#include <limits>

namespace ZEPH
{
namespace
{
constexpr std::size_t kHashDigits = 32;
// Caps only what is stored. The count goes on past it, so a very long token takes little memory
// and still fails the length check.
constexpr std::size_t kMaxStoredHash = 256;
// Exclusive limit: a name of 254 characters passes, one of 255 is rejected.
constexpr std::size_t kNameLimit = 255;

// The cast turns the end-of-file value into an ordinary character code, so callers compare with
// kEnd before they ask.
bool isBlank(int c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The path as the C runtime expects it.
String systemPath(const String& path)
{
    return PathUtil::toSystemEncoding(path);
}

// A listed name (with '/' separators) that names a file inside the list's folder.
bool staysInsideFolder(const String& name)
{
    // Rejects the empty name, a rooted one such as "/a", and a drive form such as "C:a", which has
    // no leading slash.
    if (name.empty() || name[0] == '/' || (name.size() >= 2 && name[1] == ':'))
        return false;
    // Compares whole components, so "a..b" passes while "a/../b" fails even though it would
    // resolve inside the folder. A trailing slash gives one last empty component, which is
    // harmless.
    std::size_t start = 0;
    while (start <= name.size())
    {
        std::size_t end = name.find('/', start);
        if (end == String::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
}

bool ChecksumUtil::readLine(std::istream& file, MD5::Digest& digest, String& name)
{
    constexpr int kEnd = std::char_traits<char>::eof();
    int c;
    // Line ends count as blanks here, so this loop also steps over empty lines before an entry.
    while ((c = file.peek()) != kEnd && isBlank(c))
        file.get();
    if (c == kEnd)
        return false;

    String hash;
    std::size_t hashLength = 0;
    while ((c = file.peek()) != kEnd && !isBlank(c))
    {
        file.get();
        if (hash.size() < kMaxStoredHash)
            hash.push_back(static_cast<char>(c));
        ++hashLength;
    }

    bool separated = true;
    // A line end is never consumed as a separator. It stays in the stream so that the caller's
    // skip stops at the end of this same line.
    for (int i = 0; i < 2 && separated; ++i)
    {
        c = file.peek();
        separated = c != kEnd && c != '\n';
        if (separated)
            file.get();
    }

    String text;
    std::size_t nameLength = 0;
    bool endsWithReturn = false;
    while (separated && (c = file.peek()) != kEnd && c != '\n')
    {
        file.get();
        // Stores up to 256 characters, one more than a 254-character name and its '\r' need, while
        // nameLength keeps the true count.
        if (text.size() <= kNameLimit)
            text.push_back(static_cast<char>(c));
        ++nameLength;
        endsWithReturn = c == '\r';
    }
    // Only a '\r' directly before the line end is dropped. The text is shortened only if that '\r'
    // was stored, which is not so for a name cut off at the cap.
    if (endsWithReturn)
    {
        --nameLength;
        if (text.size() > nameLength)
            text.resize(nameLength);
    }

    if (!separated || nameLength == 0)
    {
        ZEPH_LOG_WARNING("failed to read a entry in the checksum file: format of the line is incorrect");
        return false;
    }
    if (hashLength != kHashDigits)
    {
        ZEPH_LOG_WARNING("failed to read a entry in the checksum file: size of hash is incorrect");
        return false;
    }
    if (nameLength >= kNameLimit)
    {
        ZEPH_LOG_WARNING("failed to read a entry in the checksum file: size of file name is too large");
        return false;
    }
    // Decoded into a local, so digest and name keep their old values when the entry is rejected.
    // The length check above guarantees 32 stored digits, so the highest index, 31, is valid.
    MD5::Digest bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const int high = hexValue(hash[2 * i]);
        const int low = hexValue(hash[2 * i + 1]);
        if (high < 0 || low < 0)
        {
            ZEPH_LOG_WARNING("failed to read a entry in the checksum file: hash is not a valid hex string");
            return false;
        }
        // For the digits "9F", high is 9 and low is 15, giving 9 * 16 + 15 = 159.
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }

    // The line end is consumed on success alone. If a failure consumed it too, the skip in
    // parseChecksumFile would throw away the following entry.
    if (file.peek() == '\n')
        file.get();
    digest = bytes;
    name = text;
    return true;
}

ChecksumUtil::ChecksumMap ChecksumUtil::parseChecksumFile(const String& path)
{
    ChecksumMap entries;
    std::ifstream file(systemPath(path).c_str());
    if (!file)
        return entries;

    // The number counts attempts from zero, malformed lines included, so it matches the line
    // number only when the list has no empty lines.
    for (int entry = 0;; ++entry)
    {
        MD5::Digest digest;
        String name;
        if (!readLine(file, digest, name))
        {
            if (file.eof())
                break;
            ZEPH_LOG_ERROR("failed to parse entry %d, skip this entry", entry);
            file.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            continue;
        }
        // Names are compared as written: "a/b" and "a\b" are separate entries, and verifyMd5
        // checks both.
        if (entries.find(name) != entries.end())
            ZEPH_LOG_WARNING("multiple entries are written in checksums for the same file: %s", name.c_str());
        entries[name] = digest;
    }
    return entries;
}

bool ChecksumUtil::verify(const String& path)
{
    if (StringUtil::EndWith(path, ".md5"))
        return verifyMd5(path);
    ZEPH_LOG_ERROR("cannot identify the hash algorithm of %s", path.c_str());
    return false;
}

bool ChecksumUtil::verifyMd5(const String& path)
{
    const ChecksumMap entries = parseChecksumFile(path);
    const String listPath = StringUtil::ReplaceChar(path, '\\', '/');
    const std::size_t lastSlash = listPath.rfind('/');
    // The slash stays on the folder: "maps/x/checksums.md5" gives "maps/x/". A bare file name
    // gives an empty folder.
    const String folder = lastSlash == String::npos ? String() : listPath.substr(0, lastSlash + 1);

    for (const auto& [name, expected] : entries)
    {
        const String relative = StringUtil::ReplaceChar(name, '\\', '/');
        if (!staysInsideFolder(relative))
        {
            ZEPH_LOG_ERROR("checksum failed: file is outside the package folder: %s", name.c_str());
            return false;
        }
        // Binary mode keeps the bytes as they are on disk; translated line ends would change the
        // digest.
        std::ifstream file(systemPath(PathUtil::Join(folder, relative)).c_str(), std::ios_base::binary);
        if (!file)
        {
            ZEPH_LOG_ERROR("checksum failed: file does not exist: %s", name.c_str());
            return false;
        }
        MD5 md5(file);
        // A read error also ends the hashing loop, leaving a digest of only part of the file, so
        // bad() is tested before the comparison.
        if (file.bad() || md5.digest() != expected)
        {
            ZEPH_LOG_ERROR("checksum failed: hash of file %s does not match", name.c_str());
            return false;
        }
    }
    return true;
}
}
