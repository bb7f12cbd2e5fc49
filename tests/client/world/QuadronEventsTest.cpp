/*
 * Sends events and HTTP replies through the client world object into the Lua function
 * client_event, then reads back what that handler recorded. A request leaves on the fixture's
 * transfer thread, its reply waits in the queue, and running the queue hands it to the object's
 * receiver, which raises the event. Tests that expect an event therefore build the world first,
 * install the recording handler, send, wait for the server and then settle.
 */
#include "client/http/ClientHttpAnswers.h"
#include "client/http/ClientHttpRequest.h"
#include "client/start/StartParameter.h"
#include "engine/http/AnalyticsRequest.h"
#include "logic/asynccall/UAsyncCall.h"
#include "platform/http/HttpTransferThread.h"
#include "tests/client/world/QuadronTestSupport.h"
#include "tests/platform/http/LocalHttpServers.h"

#include <chrono>
#include <thread>

namespace QuadronTest
{
namespace
{
std::string httpAnswer(const std::string& status, const std::string& body)
{
    // The length is counted from the body, so the client can tell where the reply ends without
    // waiting for the connection to close.
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The world's "client_event" handler appends "kind|first|second" to the list "got".
constexpr const char* RecordClientEvents =
    "got = {} function client_event(kind, a, b) got[#got + 1] = kind .. '|' .. tostring(a) .. '|' .. tostring(b) end";
}

// A client world object whose requests run on a transfer thread of the test's, answers coming back through
// the test's main-thread queue to the object's receiver, as the application installs them.
class QuadronEvents : public QuadronFixture
{
protected:
    void SetUp() override
    {
        QuadronFixture::SetUp();
        QUADRON::ClientHttpRequest::setTransferThread(&transfers);
        // The answers are tied to the receiver of the object that exists now. An object that
        // replaces it later does not get replies to requests installed here.
        auto answers = std::make_shared<QUADRON::ClientHttpAnswers>(queue, quadron->httpResponseReceiver());
        QUADRON::ClientHttpRequest::install(GameClient::StartParameter(), std::move(answers));
        ZEPH::AnalyticsRequest::setSecretKey("");
    }
    void TearDown() override
    {
        // Requests are shut down while the transfer thread and the queue still exist, and the
        // queue is emptied before the base fixture tears down.
        QUADRON::ClientHttpRequest::shutdown();
        QUADRON::ClientHttpRequest::setTransferThread(nullptr);
        queue.clear();
        QuadronFixture::TearDown();
    }

    // Waits for the reply's queued call and runs the queue: what the next frame's drain does.
    void settle()
    {
        // The wait is bounded, so a lost reply fails the test instead of hanging it.
        ASSERT_TRUE(queue.waitForCall(std::chrono::seconds(15)));
        while (queue.realCall())
        {
        }
    }

    Platform::HttpTransferThread transfers;
    QUADRON::UAsyncCall queue;
};

TEST_F(QuadronEvents, NothingIsRaisedBeforeTheWorldExists)
{
    // Without a world there is no handler to record anything, so an unchanged log length shows
    // that the three calls pass quietly.
    const std::size_t lines = LogCapture::texts().size();
    quadron->emitLuaEvent("e", "d");
    quadron->onHttpResponse(1, "x");
    quadron->emitNumberEvent("changeCameraDistance", 3.0f);
    EXPECT_EQ(LogCapture::texts().size(), lines);
}

TEST_F(QuadronEvents, EventsReachTheHandlerWithTheirArgumentsWhole)
{
    buildWorld();
    run(RecordClientEvents);
    quadron->emitLuaEvent("EVENT_PC_GOTFOCUS", ZEPH::String("a\0b", 3));
    quadron->onHttpResponse(7, "ok");
    quadron->emitNumberEvent("changeCameraDistance", 2.5f);
    // The length is given because a plain literal would end at the zero byte: 10 + 1 + 17 + 1 + 3
    // = 32 characters.
    EXPECT_EQ(eval("got[1]"), std::string("emit_event|EVENT_PC_GOTFOCUS|a\0b", 32));
    EXPECT_EQ(eval("got[2]"), "http_response|7|ok");
    EXPECT_EQ(eval("math.type(7)"), "integer");
    // A number event passes its own name as the kind and a single value, so the handler's third
    // argument is nil.
    EXPECT_EQ(eval("got[3]"), "changeCameraDistance|2.5|nil");

    run("function client_event() error('handler broke') end");
    quadron->emitLuaEvent("e", "d");
    EXPECT_GE(LogCapture::countContaining("handler broke"), 1u);
}

TEST_F(QuadronEvents, AnalyticsRepliesArriveAsHttpResponseInALaterFrame)
{
    buildWorld();
    run(RecordClientEvents);
    HttpTest::RawHttpResponder ok(httpAnswer("200 OK", "ok"));
    quadron->postGameAnalyticsRequest(nullptr, 7, ok.url("/collect").c_str(), "{\"e\":1}", false, "");
    ASSERT_TRUE(ok.waitForRequests(1));
    EXPECT_EQ(eval("#got"), "0") << "not in the frame that sent it";
    settle();
    EXPECT_EQ(eval("got[1]"), "http_response|7|ok");

    HttpTest::RawHttpResponder missing(httpAnswer("404 Not Found", "gone"));
    const std::string address = missing.url("/collect");
    quadron->postGameAnalyticsRequest(nullptr, 8, address.c_str(), "{\"e\":2}", true, "10.0.0.1");
    ASSERT_TRUE(missing.waitForRequests(1));
    settle();
    // A status other than success replaces the body: the handler gets the code as JSON, not the
    // server's "gone".
    EXPECT_EQ(eval("got[2]"), "http_response|8|{\"status_code\":404}");
    EXPECT_EQ(LogCapture::countContaining("post GameAnalytics request(" + address + ") error, status code: 404"), 1u);
}

TEST_F(QuadronEvents, AReplyAfterTheObjectWasReplacedIsDropped)
{
    buildWorld();
    HttpTest::RawHttpResponder ok(httpAnswer("200 OK", "late"));
    quadron->postGameAnalyticsRequest(nullptr, 7, ok.url("/collect").c_str(), "{}", false, "");
    // The server must hold the request before the object is replaced, so that the reply belongs to
    // the old one.
    ASSERT_TRUE(ok.waitForRequests(1));

    // The game restarts: a new object with a world of its own takes the cell.
    quadron = ZEPH::Singleton<QUADRON::Quadron>::replace(20.0f);
    ASSERT_TRUE(quadron->init());
    buildWorld();
    run(RecordClientEvents);
    // The reply still reaches the queue, so the wait succeeds; it is the delivery that is dropped.
    settle();
    EXPECT_EQ(eval("#got"), "0");
}

TEST_F(QuadronEvents, TheSigningKeyComesFromTheScripts)
{
    EXPECT_EQ(ZEPH::AnalyticsRequest::secretKey(), "") << "no built-in key";
    QUADRON::Quadron::initGameAnalyticsSecretKey("scripts-key");
    EXPECT_EQ(ZEPH::AnalyticsRequest::secretKey(), "scripts-key");
    ZEPH::AnalyticsRequest::setSecretKey("");
}
}
