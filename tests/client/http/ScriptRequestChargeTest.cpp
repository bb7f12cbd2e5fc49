#include "client/http/ScriptRequestCharge.h"

#include "client/http/ClientHttpRequest.h"
#include "client/http/GameAnalyticsRequest.h"
#include "engine/script/ScriptBounds.h"
#include "tests/client/http/ClientHttpFixture.h"
#include "tests/support/LuaEval.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace QUADRON
{
namespace
{
using LUA_REGISTER::ScriptBounds;

constexpr std::size_t Megabyte = std::size_t(1) << 20;

// The requests as a game's script makes them, charged to its state: request(kind, url, id, body).
int scriptRequest(lua_State* L)
{
    const std::string kind = luaL_checkstring(L, 1);
    const ZEPH::String url = luaL_checkstring(L, 2);
    const auto id = static_cast<std::int32_t>(luaL_checkinteger(L, 3));
    std::size_t length = 0;
    const char* body = luaL_optlstring(L, 4, "", &length);
    if (kind == "get")
        ClientHttpRequest::asyncGet(id, url, {}, L);
    else if (kind == "post")
        ClientHttpRequest::asyncPost(id, url, ZEPH::String(body, length), {}, L);
    else if (kind == "download")
        ClientHttpRequest::asyncDownload(id, url, "got.bin", {}, L);
    else if (kind == "collect")
        GameAnalyticsRequest::post(id, url, ZEPH::String(body, length), false, "", L);
    return 0;
}

// A bounded state whose script makes requests, with room for a few mebibytes past what it holds.
class ScriptRequestChargeTest : public ClientHttpFixture
{
protected:
    ScriptRequestChargeTest() { openState(); }
    ~ScriptRequestChargeTest() override { lua_close(L); }

    void openState()
    {
        L = ScriptBounds::newState(bounds);
        luaL_openlibs(L);
        lua_register(L, "request", &scriptRequest);
    }
    void leaveRoom(std::size_t bytes)
    {
        bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + bytes);
    }
    std::string request(const std::string& kind, const std::string& url, int id, const std::string& body = "nil")
    {
        return TestSupport::runLuaInCall(L, "request('" + kind + "', '" + url + "', " + std::to_string(id) + ", " +
                                                body + ")");
    }
    // Until the transfers have ended, their answers still waiting in the queue.
    void waitForTransfers()
    {
        while (futures.size() != 0)
        {
            futures.removeFinished();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The answers by id, a long one by its size: a failure should not print mebibytes.
    std::vector<Answer> shortAnswers()
    {
        std::vector<Answer> answers = received;
        std::sort(answers.begin(), answers.end());
        for (Answer& answer : answers)
            if (answer.second.size() > 64)
                answer.second = std::to_string(answer.second.size()) + " bytes";
        return answers;
    }
    bool logged(const std::string& part)
    {
        const auto lines = errorLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    ScriptBounds bounds;
    lua_State* L = nullptr;
};

// A game's script could make the client hold 256 answers of up to 64 MiB each, none of it within
// its memory limit. An answer is charged to the state as it arrives and while it waits to be
// delivered; one that would pass the limit is refused as a failed request, its memory let go.
TEST_F(ScriptRequestChargeTest, AnAnswerIsChargedUntilDeliveredAndRefusedPastTheLimit)
{
    const std::string small(Megabyte, 's');
    HttpTest::RawHttpResponder within(rawAnswer("200 OK", small));
    HttpTest::RawHttpResponder past(rawAnswer("200 OK", std::string(16 * Megabyte, 'p')));
    // Room for the small answer beside what the big one is granted before its refusal.
    leaveRoom(12 * Megabyte);
    struct Case
    {
        const char* kind;
        std::string delivered;
    };
    const std::string whole = std::to_string(small.size()) + " bytes";
    const Case cases[] = {{"get", whole}, {"download", "{\"code\":1, \"data\":{}}"}, {"collect", whole}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        received.clear();
        ASSERT_EQ(request(c.kind, past.url("/big?sign=script-secret"), 1), "");
        ASSERT_EQ(request(c.kind, within.url("/small"), 2), "");
        waitForTransfers();
        EXPECT_GE(bounds.nativeBytesInUse(), Megabyte);
        settle();
        EXPECT_EQ(shortAnswers(), (std::vector<Answer>{{1, "{\"status_code\":0}"}, {2, c.delivered}}));
        EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
        EXPECT_TRUE(logged("http answer(" + past.url("/big?***") + ") refused"));
    }
}

// A request's own body is the state's too: past the room the request is answered as a failed one at
// once and sent nowhere.
TEST_F(ScriptRequestChargeTest, ARequestBodyPastTheLimitIsNotSent)
{
    ASSERT_EQ(TestSupport::runLua(L, "body = ('b'):rep(" + std::to_string(6 * Megabyte) + ")"), "");
    leaveRoom(4 * Megabyte);
    for (const char* kind : {"post", "collect"})
    {
        SCOPED_TRACE(kind);
        received.clear();
        ASSERT_EQ(request(kind, server.url("/sent?sign=script-secret"), 3, "body"), "");
        settle();
        EXPECT_EQ(received, (std::vector<Answer>{{3, "{\"status_code\":0}"}}));
        EXPECT_TRUE(server.requests().empty());
        EXPECT_TRUE(logged("http request(" + server.url("/sent?***") + ") refused: it would take the script's state"));
    }
    ASSERT_EQ(request("post", server.url("/small"), 4, "'small'"), "");
    settle();
    EXPECT_EQ(server.last().body, "small");
    EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
}

// A request may outlive the state that made it: its charge then goes to a count nobody reads, and
// the state made afresh with the same bounds starts from nothing.
TEST_F(ScriptRequestChargeTest, ARequestOutlivesItsState)
{
    {
        HttpTest::RawHttpResponder silent("");
        ASSERT_EQ(request("get", silent.url("/held"), 5), "");
        ASSERT_TRUE(silent.waitForRequests(1));
        EXPECT_GT(bounds.nativeBytesInUse(), 0u);
        lua_close(L);
        openState();
        EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
    }
    settle();
    EXPECT_EQ(received, (std::vector<Answer>{{5, "{\"status_code\":0}"}}));
    EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
}
}
}
