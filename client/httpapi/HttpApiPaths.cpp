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

constexpr bool httpApiPathTableIsSorted()
{
    for (std::size_t i = 1; i < kHttpApiPathTable.size(); ++i)
        if (!(kHttpApiPathTable[i - 1].name < kHttpApiPathTable[i].name))
            return false;
    return true;
}
static_assert(httpApiPathTableIsSorted(), "the lookup needs the names in order");
}

std::optional<std::string_view> HttpApiPaths::find(std::string_view name)
{
    const auto entry = std::lower_bound(kHttpApiPathTable.begin(), kHttpApiPathTable.end(), name,
                                        [](const Entry& e, std::string_view key) { return e.name < key; });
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

ZEPH::String HttpApiPaths::fillPath(std::string_view path, const std::vector<ZEPH::String>& arguments)
{
    ZEPH::String filled(path.data(), path.size());
    for (const ZEPH::String& argument : arguments)
    {
        const std::size_t marker = filled.find("%s");
        if (marker == ZEPH::String::npos)
            break;
        filled.replace(marker, 2, argument);
    }
    return filled;
}
}
