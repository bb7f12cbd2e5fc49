/*
 * Starts HTTP calls the way scripts do and checks both the request a local server receives and the
 * answer the world's Lua handler gets. SetUp makes the world object, gives its Lua state a
 * counting handler and then points the HTTP client at the server, with the object's receiver for
 * the answers. A call goes from the static function to the server and comes back into Lua as
 * client_event once settle has run.
 */
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "tests/client/http/ClientHttpFixture.h"
#include "tests/support/LuaEval.h"

#include <lua.hpp>

#include <functional>
#include <string>

namespace QuadronTest
{
namespace
{
using QUADRON::Quadron;
using QUADRON::zs;

// A client world object with a world whose "client_event" handler keeps each answer by its id,
// and the HTTP answers handed to the object as the application hands them.
class QuadronHttpScript : public QUADRON::ClientHttpFixture
{
protected:
    void SetUp() override
    {
        quadron = ZEPH::Singleton<Quadron>::replace(20.0f);
        ASSERT_TRUE(quadron->init());
        // The world comes before run, which needs its Lua state, and the handler is in place
        // before any request can be answered.
        quadron->initWorld("", nullptr);
        run("answers = {} count = 0 "
            "function client_event(kind, id, text) answers[id] = kind .. '|' .. text count = count + 1 end");
        installFor(server.url(""), quadron->httpResponseReceiver());
    }
    void TearDown() override { ZEPH::Singleton<Quadron>::destroy(); }

    void run(const std::string& code)
    {
        lua_State* L = quadron->world->getLuaState();
        // On failure luaL_dostring leaves the error message on top of the stack, which is what
        // gets printed.
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    }
    std::string eval(const std::string& code) { return TestSupport::evalLua(quadron->world->getLuaState(), code); }

    Quadron* quadron = nullptr;
};

// Appended to the target as a query: "/direct" becomes "/direct?page=2".
const Quadron::HttpPairs Params{{"page", "2"}};

TEST_F(QuadronHttpScript, EveryKindReachesTheServerAndItsAnswerALaterFrame)
{
    // The upload cases name this file, so it has to exist before they start.
    folder.write("up.txt", "upload me");
    const std::string direct = server.url("/direct");
    struct Case
    {
        const char* name;
        std::function<void(std::int32_t id)> start;
        const char* method;
        const char* target;
        const char* body; // null: not compared (the forms)
    };
    // The keyed calls name a route, and the list fills the gap in its path: "FriendOperationAGREE"
    // with {"7"} becomes /friend/api/v1/friends/7/agreement. Parameters follow as a query, as in
    // the direct calls. The lambdas refer to the local address, which outlives them.
    const Case cases[] = {
        {"get", [&](std::int32_t id) { Quadron::httpAsyncGet(nullptr, id, zs(direct), Params); }, "GET", "/direct?page=2", ""},
        {"post", [&](std::int32_t id) { Quadron::httpAsyncPost(nullptr, id, zs(direct), "{\"p\":1}", Params); }, "POST",
         "/direct?page=2", "{\"p\":1}"},
        {"put", [&](std::int32_t id) { Quadron::httpAsyncPut(nullptr, id, zs(direct), {{"X-Extra", "e"}}, "{\"q\":2}", Params); },
         "PUT", "/direct?page=2", "{\"q\":2}"},
        {"delete", [&](std::int32_t id) { Quadron::httpAsyncDelete(nullptr, id, zs(direct), {{"a", "1"}}); }, "DELETE",
         "/direct?a=1", nullptr},
        {"upload", [&](std::int32_t id) { Quadron::httpAsyncUpload(nullptr, id, zs(direct), "up.txt", {}); }, "POST", "/direct",
         nullptr},
        {"download", [&](std::int32_t id) { Quadron::httpAsyncDownload(nullptr, id, zs(direct), "got.bin", {}); }, "GET",
         "/direct", ""},
        {"get by key", [](std::int32_t id) { Quadron::httpGetByKey(nullptr, "GetUserDetail", {"42"}, id, Params); }, "GET",
         "/friend/api/v1/friends/42?page=2", ""},
        {"post by key",
         [](std::int32_t id) { Quadron::httpPostByKey(nullptr, "FriendOperationAGREE", {"7"}, id, "{\"ok\":1}", {}); }, "POST",
         "/friend/api/v1/friends/7/agreement", "{\"ok\":1}"},
        {"put by key",
         [](std::int32_t id) { Quadron::httpPutByKey(nullptr, "GetUserDecoration", {"9"}, id, {}, "{\"u\":3}", {}); }, "PUT",
         "/decoration/api/v1/decorations/9/using", "{\"u\":3}"},
        {"delete by key", [](std::int32_t id) { Quadron::httpDeleteByKey(nullptr, "FriendOperationREFUSE", {"5"}, id, {}); },
         "DELETE", "/friend/api/v1/friends/5/rejection", nullptr},
        {"upload by key", [](std::int32_t id) { Quadron::httpUploadByKey(nullptr, "UploadFile", {}, id, "up.txt", {}); }, "POST",
         "/user/api/v1/directory/file", nullptr},
        {"download by key", [](std::int32_t id) { Quadron::httpDownloadByKey(nullptr, "LoadFriend", {"3"}, id, "got2.bin", {}); },
         "GET", "/gameaide/api/v1/party/friends/3", ""},
    };
    std::int32_t id = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ++id;
        // The handler's count is compared around the call: for the first case it is 0 before,
        // still 0 right after the start, and 1 once settled.
        const std::string countBefore = eval("count");
        c.start(id);
        EXPECT_EQ(eval("count"), countBefore) << "not in the frame that sent it";
        settle();
        const HttpTest::ReceivedRequest request = server.last();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, c.target);
        // The identity headers are expected on direct addresses as well as on keyed routes.
        EXPECT_EQ(request.header("userId"), "1234567");
        EXPECT_EQ(request.header("language"), "en_US");
        EXPECT_EQ(request.header("Access-Token"), "user-token-1");
        if (c.body != nullptr)
        {
            EXPECT_EQ(request.body, c.body);
        }
        EXPECT_EQ(eval("count"), std::to_string(std::stoi(countBefore) + 1));
        // Just the kind is compared here: "http_response" and the bar make 14 characters.
        EXPECT_EQ(eval("answers[" + std::to_string(id) + "]:sub(1, 14)"), "http_response|");
    }
    // The id is raised before use, so 101 belongs to the first case, the plain get.
    EXPECT_EQ(eval("answers[101]"), "http_response|ok");
    // One request for each case: a repeated or extra send would show here.
    EXPECT_EQ(server.requests().size(), std::size(cases));
    // Index 4 is the fifth case, the direct upload. Its content travels as a multipart file, which
    // is why that case leaves the body uncompared.
    const std::vector<httplib::MultipartFormData> files = server.requests()[4].files;
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].content, "upload me");
}

TEST_F(QuadronHttpScript, AnEmptyKeySendsNothingAndNoAnswerFollows)
{
    Quadron::httpGetByKey(nullptr, "", {"42"}, 7, Params);
    Quadron::httpPostByKey(nullptr, "", {}, 8, "{}", {});
    Quadron::httpDeleteByKey(nullptr, "", {}, 9, {});
    // Settling first means that an answer, had one been queued, would already be counted.
    settle();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(eval("count"), "0");
    EXPECT_EQ(Quadron::getClientHttpHost(), zs(server.url("")));
}
}
}
