/*
 * Maps names to URL path templates in a constant table and fills the templates' "%s" places with
 * percent-encoded arguments. The two steps are independent: find only returns the template, and
 * fillPath works on whatever path it is given. The table's order is checked at compile time,
 * because the binary search relies on it.
 */
#include "client/httpapi/HttpApiPaths.h"

#include <algorithm>
#include <array>

namespace GameClient
{
namespace
{
// Sorted by name (byte order) for the lookup.
constexpr std::array<HttpApiPaths::Entry, 14> kHttpApiPathTable = {{
    {"CheckClientPlayerIsMyFriend", "/gameaide/api/v1/game/friend/judge"},
    {"ClientGetChatFriendWithGameId", "/gameaide/api/v1/game/friends"},
    {"FriendOperationADD_FRIEND", "/friend/api/v1/friends"},
    {"FriendOperationAGREE", "/friend/api/v1/friends/%s/agreement"},
    {"FriendOperationDELETE", "/friend/api/v1/friends"},
    {"FriendOperationREFUSE", "/friend/api/v1/friends/%s/rejection"},
    {"GetPlayerOnlineState", "/gameaide/api/v1/game/friends/status"},
    {"GetUserDecoration", "/decoration/api/v1/decorations/%s/using"},
    {"GetUserDetail", "/friend/api/v1/friends/%s"},
    {"LoadFriend", "/gameaide/api/v1/party/friends/%s"},
    {"LoadUserRequests", "/friend/api/v1/friends/requests"},
    {"LoadUsersInfo", "/friend/api/v1/friends/by/userIds"},
    {"NewLoadFriend", "/friend/api/v1/friends"},
    {"UploadFile", "/user/api/v1/directory/file"},
}};

// The strict comparison rejects a repeated name as well as a misplaced one.
constexpr bool httpApiPathTableIsSorted()
{
    for (std::size_t i = 1; i < kHttpApiPathTable.size(); ++i)
        if (!(kHttpApiPathTable[i - 1].name < kHttpApiPathTable[i].name))
            return false;
    return true;
}
static_assert(httpApiPathTableIsSorted(), "the lookup needs the names in order");

// Only letters, digits, '-', '_' and '~' stay as they are: every other byte, '.' among them (an
// argument ".." would otherwise climb a folder), is percent-encoded.
void appendPathSegment(ZEPH::String& out, const ZEPH::String& argument)
{
    static const char Hex[] = "0123456789ABCDEF";
    for (const char c : argument)
    {
        // Where char is signed, a byte above 0x7F would be negative and the shift below would
        // index outside Hex. As unsigned, 0xC3 gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '-' || c == '_' || c == '~')
            out += c;
        else
        {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        }
    }
}
}

// The returned view points into the static table, so it stays valid for the whole run.
std::optional<std::string_view> HttpApiPaths::find(std::string_view name)
{
    const auto entry = std::lower_bound(kHttpApiPathTable.begin(), kHttpApiPathTable.end(), name,
                                        [](const Entry& e, std::string_view key) { return e.name < key; });
    // The search stops at the first name not below the key, which may be another one:
    // "FriendOperation" lands on "FriendOperationADD_FRIEND" and is turned down here.
    if (entry == kHttpApiPathTable.end() || entry->name != name)
        return std::nullopt;
    return entry->path;
}

const HttpApiPaths::Entry* HttpApiPaths::begin()
{
    return kHttpApiPathTable.data();
}

const HttpApiPaths::Entry* HttpApiPaths::end()
{
    return kHttpApiPathTable.data() + kHttpApiPathTable.size();
}

std::size_t HttpApiPaths::size()
{
    return kHttpApiPathTable.size();
}

// Arguments are used in order, one per "%s". Surplus arguments are ignored, and a "%s" left
// without an argument stays in the result as it is. For example, "/friend/api/v1/friends/%s" with
// "a/b" gives "/friend/api/v1/friends/a%2Fb".
ZEPH::String HttpApiPaths::fillPath(std::string_view path, const std::vector<ZEPH::String>& arguments)
{
    ZEPH::String filled;
    // Only a starting size: encoding can make the result longer, up to three bytes for each byte
    // of an argument.
    filled.reserve(path.size());
    std::size_t next = 0;
    for (std::size_t at = 0; at < path.size(); ++at)
    {
        if (path[at] == '%' && at + 1 < path.size() && path[at + 1] == 's' && next < arguments.size())
        {
            appendPathSegment(filled, arguments[next++]);
            // Steps over the 's'; the loop's own increment has yet to pass the '%'.
            ++at;
        }
        else
            filled += path[at];
    }
    return filled;
}
}
