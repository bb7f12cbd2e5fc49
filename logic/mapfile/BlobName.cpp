/*
 * Checks blob names and maps them to stored file names and back, working on the text alone without
 * touching the file system.
 */
#include "logic/mapfile/BlobName.h"

#include <cctype>

namespace QUADRON
{
namespace
{
bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
}

bool BlobName::isSafe(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
        return false;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false;
    std::size_t start = 0;
    // The <= also visits the part after a final slash. Only whole components count: "a/../b" is
    // refused, "a..b" is not.
    while (start <= name.size())
    {
        std::size_t slash = name.find('/', start);
        if (slash == std::string_view::npos)
            slash = name.size();
        if (name.substr(start, slash - start) == "..")
            return false;
        start = slash + 1;
    }
    return true;
}

ZEPH::String BlobName::toStoredName(std::string_view name)
{
    ZEPH::String stored(name);
    // "x.b" becomes "x.b.b" and "r.0.0.mca" becomes "r.0.0.mca.b"; fromStoredName takes off just
    // one ".b", which restores both.
    if (endsWith(name, ".mca") || endsWith(name, ".b"))
        stored += ".b";
    return stored;
}

ZEPH::String BlobName::fromStoredName(std::string_view stored)
{
    if (endsWith(stored, ".mca"))
        return ZEPH::String();
    if (endsWith(stored, ".b"))
        stored.remove_suffix(2);
    return ZEPH::String(stored);
}
}
