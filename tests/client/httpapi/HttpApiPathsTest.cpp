#include "client/httpapi/HttpApiPaths.h"

#include <gtest/gtest.h>

namespace GameClient
{
TEST(HttpApiPaths, ExactLookup)
{
    EXPECT_EQ(HttpApiPaths::size(), 14u);
    EXPECT_EQ(HttpApiPaths::find("GetUserDetail").value_or(""), "/friend/api/v1/friends/%s");
    EXPECT_EQ(HttpApiPaths::find("FriendOperationAGREE").value_or(""), "/friend/api/v1/friends/%s/agreement");
    EXPECT_EQ(HttpApiPaths::find("CheckClientPlayerIsMyFriend").value_or(""), "/gameaide/api/v1/game/friend/judge");
    EXPECT_EQ(HttpApiPaths::find("UploadFile").value_or(""), "/user/api/v1/directory/file");
    // One path serves several operations.
    EXPECT_EQ(HttpApiPaths::find("NewLoadFriend"), HttpApiPaths::find("FriendOperationDELETE"));
    EXPECT_EQ(HttpApiPaths::find("NewLoadFriend"), HttpApiPaths::find("FriendOperationADD_FRIEND"));
    for (const char* missing : {"getuserdetail", "GetUserDetail ", "GetUser", "", "ZZZ"})
        EXPECT_FALSE(HttpApiPaths::find(missing).has_value()) << missing;
    for (const HttpApiPaths::Entry* entry = HttpApiPaths::begin(); entry != HttpApiPaths::end(); ++entry)
        EXPECT_EQ(HttpApiPaths::find(entry->name), entry->path);
}

TEST(HttpApiPaths, ArgumentsFillTheMarkersInOrder)
{
    const std::string_view detail = *HttpApiPaths::find("GetUserDetail");
    EXPECT_EQ(HttpApiPaths::fillPath(detail, {"42"}), "/friend/api/v1/friends/42");
    EXPECT_EQ(HttpApiPaths::fillPath(detail, {"42", "7"}), "/friend/api/v1/friends/42");
    const std::string_view agree = *HttpApiPaths::find("FriendOperationAGREE");
    EXPECT_EQ(HttpApiPaths::fillPath(agree, {}), "/friend/api/v1/friends/%s/agreement");
    EXPECT_EQ(HttpApiPaths::fillPath("/a/%s/b/%s", {"1"}), "/a/1/b/%s");
    EXPECT_EQ(HttpApiPaths::fillPath("/a/%s/b/%s", {"1", "2"}), "/a/1/b/2");
}

// A script's argument is one segment whatever it holds: no new folder, query, fragment or marker.
TEST(HttpApiPaths, ArgumentsArePercentEncodedAsOneSegment)
{
    struct Case
    {
        std::vector<ZEPH::String> arguments;
        const char* expected;
    };
    const Case cases[] = {
        {{"a-Z_9~"}, "/a/a-Z_9~/b/%s"},
        {{"../../admin?x=1#f", "2"}, "/a/%2E%2E%2F%2E%2E%2Fadmin%3Fx%3D1%23f/b/2"},
        {{"%s", "2"}, "/a/%25s/b/2"},
        {{"1 2", "\xC3\xA9"}, "/a/1%202/b/%C3%A9"},
        {{"", "x"}, "/a//b/x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(HttpApiPaths::fillPath("/a/%s/b/%s", c.arguments), c.expected);
    }
}
}
