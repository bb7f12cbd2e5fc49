/*
 * Sends requests to local servers and checks three things: what arrived there, which (id, text)
 * answers came back and what the error log holds. A request is started by a static call, its
 * answer is posted to the fixture's queue, and running that queue fills received, so a test calls
 * settle() or drains the queue before it looks at answers. Answers and log lines pile up over a
 * test, which is why loops clear the first and compare counts of the second. Requests under way
 * together may finish in either order, so their answers are mostly compared by id.
 */
#include "client/http/ClientHttpRequest.h"

#include "client/http/GameAnalyticsRequest.h"
#include "client/http/ScriptRequestSlots.h"
#include "tests/client/http/ClientHttpFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace QUADRON
{
namespace
{
using namespace std::string_literals;
using List = ClientHttpRequest::List;

// Covers both encoding rules: reserved characters are percent-encoded, and an empty value is sent
// as the bare name, giving a%20b=x%26y&empty.
const List kParams = {{"a b", "x&y"}, {"empty", ""}};
// What of a failed answer the log shows.
constexpr std::size_t kLoggedHead = 256;

std::string readWholeFile(const std::filesystem::path& path)
{
    // Binary mode keeps each byte as it was written. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ClientHttpRequestTest : public ClientHttpFixture
{
};

TEST_F(ClientHttpRequestTest, EveryKindSendsItsMethodQueryAndTheCommonHeaders)
{
    // The upload case names this file by its path relative to the scratch folder, so it has to
    // exist before the loop.
    folder.write("up.txt", "upload me");
    struct Case
    {
        const char* name;
        std::function<void(const ZEPH::String& url)> start;
        const char* method;
        // Only the start is compared, because the boundary that follows in a multipart type is not
        // fixed.
        const char* contentType; // prefix
    };
    const Case cases[] = {
        {"get", [](const ZEPH::String& url) { ClientHttpRequest::asyncGet(1, url, kParams); }, "GET", "application/json; charset=UTF-8"},
        {"post", [](const ZEPH::String& url) { ClientHttpRequest::asyncPost(1, url, "{\"p\":1}", kParams); }, "POST", "application/json; charset=UTF-8"},
        {"put", [](const ZEPH::String& url) { ClientHttpRequest::asyncPut(1, url, {}, "{\"q\":2}", kParams); }, "PUT", "application/json; charset=UTF-8"},
        {"delete", [](const ZEPH::String& url) { ClientHttpRequest::asyncDelete(1, url, kParams); }, "DELETE", "application/json; charset=UTF-8"},
        {"download", [](const ZEPH::String& url) { ClientHttpRequest::asyncDownload(1, url, "got.bin", kParams); }, "GET", "application/json; charset=UTF-8"},
        {"upload", [](const ZEPH::String& url) { ClientHttpRequest::asyncUpload(1, url, "up.txt", kParams); }, "POST", "multipart/form-data; boundary="},
        {"report", [](const ZEPH::String& url) { ClientHttpRequest::asyncReportError(1, url, "{\"k\":\"v\"}", nullptr, 0, "", kParams); }, "POST", "multipart/form-data; boundary="},
        {"empty report", [](const ZEPH::String& url) { ClientHttpRequest::asyncReportError(1, url, "{}", nullptr, 0, "", kParams); }, "POST", "multipart/form-data; boundary="},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case uses id 1, so an answer left from the case before would be taken for this
        // one's.
        received.clear();
        c.start(zs(server.url("/r")));
        settle();
        const auto request = server.last();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, "/r?a%20b=x%26y&empty");
        EXPECT_EQ(request.header("userId"), "1234567");
        EXPECT_EQ(request.header("language"), "en_US");
        EXPECT_EQ(request.header("Access-Token"), "user-token-1");
        // rfind with position 0 can match at the start only, which makes this a prefix test.
        EXPECT_EQ(request.header("Content-Type").rfind(c.contentType, 0), 0u) << request.header("Content-Type");
        EXPECT_EQ(request.header("Accept"), "application/json; charset=UTF-8");
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].first, 1);
    }
    // Written by the download case: the server's body went into the file, under the same folder
    // the upload was read from.
    EXPECT_EQ(readWholeFile(folder.path() / "got.bin"), "ok");
}

TEST_F(ClientHttpRequestTest, PutHeadersReplaceCommonOnesIgnoringCaseAndAddNewOnes)
{
    // The lower-case name has to replace the common Content-Type, while X-Sixth has no counterpart
    // and is added.
    ClientHttpRequest::asyncPut(2, zs(server.url("/put")), {{"content-type", "text/plain"}, {"X-Sixth", "6"}}, "body", {});
    settle();
    const auto request = server.last();
    // The header map ignores case but keeps duplicates, so a count of 1 shows that the common
    // header was not sent beside the replacement.
    EXPECT_EQ(request.headers.count("Content-Type"), 1u);
    EXPECT_EQ(request.header("Content-Type"), "text/plain");
    EXPECT_EQ(request.header("X-Sixth"), "6");
    EXPECT_EQ(request.body, "body");
}

TEST_F(ClientHttpRequestTest, HeadersWithLineBreaksAreRefusedWithoutARequest)
{
    // One break is in a value, as CR LF, and the other in a name, as a lone LF. Each is enough to
    // refuse the request.
    ClientHttpRequest::asyncPut(3, zs(server.url("/put")), {{"X-Evil", "a\r\nInjected: yes"}}, "", {});
    ClientHttpRequest::asyncPut(4, zs(server.url("/put")), {{"X\nName", "v"}}, "", {});
    settle();
    EXPECT_TRUE(server.requests().empty());
    // A refusal is still answered, with status 0, so a caller waiting on its id is not left
    // hanging.
    EXPECT_EQ(received, (std::vector<Answer>{{3, "{\"status_code\":0}"}, {4, "{\"status_code\":0}"}}));
    EXPECT_EQ(errorLines().size(), 2u);
}

TEST_F(ClientHttpRequestTest, AnswersFollowTheStatus)
{
    struct Case
    {
        std::string path;
        std::int32_t id;
        std::vector<Answer> answers;
        std::size_t errors;
    };
    // Of these statuses only 200 counts as success: 201 and 204 are logged as errors and answered
    // with the status in place of a body. Ids of 0 and below get no answer, but their failures are
    // logged all the same.
    const Case cases[] = {
        {"/status/201", 5, {{5, "{\"status_code\":201}"}}, 1},
        {"/status/204", 6, {{6, "{\"status_code\":204}"}}, 1},
        {"/status/404", 7, {{7, "{\"status_code\":404}"}}, 1},
        {"/status/500", 0, {}, 1},
        {"/status/500", -3, {}, 1},
        {"/fine", 0, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path + " " + std::to_string(c.id));
        received.clear();
        // The recorder keeps the lines of earlier cases, so a case is judged by how many it added.
        const std::size_t before = errorLines().size();
        ClientHttpRequest::asyncGet(c.id, zs(server.url(c.path)), {});
        settle();
        EXPECT_EQ(received, c.answers);
        const auto lines = errorLines();
        ASSERT_EQ(lines.size() - before, c.errors);
        if (c.errors)
        {
            // substr(8) drops "/status/" and leaves the number, "404" for "/status/404". The curl
            // code is 0 because the transfer itself went through.
            EXPECT_NE(lines.back().find("http get request(" + server.url(c.path) + ") error, curl code : 0, http status code : " +
                                        c.path.substr(8)),
                      std::string::npos)
                << lines.back();
        }
    }
}

TEST_F(ClientHttpRequestTest, ABodyWithAZeroByteReachesTheReceiverCutThereAndADownloadKeepsItWhole)
{
    // The s suffix makes a string of all 14 bytes; a plain literal would end at the zero byte.
    const std::string body = "before\0after\xff\x01"s;
    HttpTest::RawHttpResponder responder(rawAnswer("200 OK", body));
    ClientHttpRequest::asyncGet(8, zs(responder.url("/zero")), {});
    ClientHttpRequest::asyncDownload(9, zs(responder.url("/zero")), "whole.bin", {});
    settle();
    ASSERT_EQ(received.size(), 2u);
    // The two requests run side by side, so the answers are looked up by id and not by position.
    std::map<std::int32_t, std::string> byId(received.begin(), received.end());
    EXPECT_EQ(byId[8], "before");
    // A download answers with a result code, and the body goes to the file alone.
    EXPECT_EQ(byId[9], "{\"code\":1, \"data\":{}}");
    EXPECT_EQ(readWholeFile(folder.path() / "whole.bin"), body);
    // Only the file itself is left: the temporary it was written to is gone.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(ClientHttpRequestTest, DownloadFailuresLeaveNoFile)
{
    struct Case
    {
        const char* name;
        std::string url;
        const char* path;
        Answer answer;
        // Whether the server is to see a request at all. A path that leaves the folder is refused
        // before anything is sent.
        bool requested;
    };
    // The answer tells the failures apart: a bad status is passed on, a file that cannot be
    // written gives code 0 after a completed request, and a refused path gives status 0.
    const Case cases[] = {
        {"404", server.url("/status/404"), "missing.bin", {10, "{\"status_code\":404}"}, true},
        {"unwritable", server.url("/ok"), "no/such/folder/file.bin", {11, "{\"code\":0, \"data\":{}}"}, true},
        {"outside", server.url("/ok"), "../escape.bin", {12, "{\"status_code\":0}"}, false},
        {"absolute", server.url("/ok"), "/tmp/pelorin-escape.bin", {13, "{\"status_code\":0}"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        received.clear();
        const std::size_t requestsBefore = server.requests().size();
        const std::size_t errorsBefore = errorLines().size();
        ClientHttpRequest::asyncDownload(c.answer.first, zs(c.url), c.path, {});
        settle();
        EXPECT_EQ(received, (std::vector<Answer>{c.answer}));
        EXPECT_EQ(server.requests().size() - requestsBefore, c.requested ? 1u : 0u);
        EXPECT_EQ(errorLines().size() - errorsBefore, 1u);
        // Joining an absolute path to the folder yields the absolute path itself, so this line
        // checks the real target in that case too.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / c.path));
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/pelorin-escape.bin"));
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape.bin"));
    // An empty folder also rules out a leftover temporary file and a newly made "no" folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(ClientHttpRequestTest, AClosedPortAnswersStatusZeroWithTheLibraryCode)
{
    const HttpTest::RefusingLocalPort refusing;
    const std::string url = refusing.url("/");
    const auto start = std::chrono::steady_clock::now();
    ClientHttpRequest::asyncDelete(14, zs(url), {});
    settle();
    // A refused connection has to be reported at once and not after the time-out has run down.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ClientHttpRequest::RequestTimeoutMs));
    EXPECT_EQ(received, (std::vector<Answer>{{14, "{\"status_code\":0}"}}));
    const auto lines = errorLines();
    ASSERT_EQ(lines.size(), 1u);
    // Code 7 is curl's "could not connect". The status is 0 because no HTTP answer came.
    EXPECT_EQ(lines[0], "http delete request(" + url + ") error, curl code : 7, http status code : 0");
}

TEST_F(ClientHttpRequestTest, TheTokenGoesOnlyToTheClientHost)
{
    HttpTest::RecordingHttpServer other;
    ClientHttpRequest::asyncGet(15, zs(server.url("/own")), {});
    ClientHttpRequest::asyncGet(16, zs(other.url("/foreign")), {});
    // Same port and same server, but under another host name, and that alone is enough to withhold
    // the token.
    ClientHttpRequest::asyncGet(17, zs("http://localhost:" + std::to_string(server.port()) + "/other-host"), {});
    // The first hop is on the client's own host and carries the token; the redirect then leads to
    // the other server.
    ClientHttpRequest::asyncGet(18, zs(server.url("/redirect/" + std::to_string(other.port()) + "/302/landed")), {});
    settle();
    ASSERT_EQ(received.size(), 4u);
    const auto own = server.requests();
    const auto foreign = other.requests();
    // The paths differ across both servers, so one map can hold the headers of every hop.
    std::map<std::string, httplib::Headers> byPath;
    for (const auto& request : own)
        byPath[request.path] = request.headers;
    for (const auto& request : foreign)
        byPath[request.path] = request.headers;
    // Four requests make five hops: /own, /other-host and the redirect on the client's server,
    // /foreign and /landed on the other. The count is asserted first because operator[] would
    // quietly add an empty entry for an absent path, and a token count of 0 would then pass.
    ASSERT_EQ(byPath.size(), 5u); // with the redirect's first hop
    EXPECT_EQ(byPath["/own"].count("Access-Token"), 1u);
    EXPECT_EQ(byPath["/redirect/" + std::to_string(other.port()) + "/302/landed"].count("Access-Token"), 1u);
    EXPECT_EQ(byPath["/foreign"].count("Access-Token"), 0u);
    EXPECT_EQ(byPath["/other-host"].count("Access-Token"), 0u);
    EXPECT_EQ(byPath["/landed"].count("Access-Token"), 0u);
    // Only the token is dropped on the way to the new host; the other common headers follow the
    // redirect.
    EXPECT_EQ(byPath["/landed"].count("userId"), 1u);
}

TEST_F(ClientHttpRequestTest, MakeUrlByKeyFillsThePathAndKeepsTheHostsScheme)
{
    struct Case
    {
        const char* host;
        const char* key;
        std::vector<ZEPH::String> args;
        const char* url;
    };
    // An argument fills the next %s of the key's path. With too few the marker stays in the
    // address, and extra ones are ignored, as "2" and "3" are for the agreement. Keys are matched
    // with their case, and an unknown or empty key gives an empty address.
    const Case cases[] = {
        {"https://api.example", "GetUserDetail", {"42"}, "https://api.example/friend/api/v1/friends/42"},
        {"http://api.example", "GetUserDetail", {"42"}, "http://api.example/friend/api/v1/friends/42"},
        {"https://api.example", "GetUserDetail", {}, "https://api.example/friend/api/v1/friends/%s"},
        {"https://api.example", "FriendOperationAGREE", {"1", "2", "3"}, "https://api.example/friend/api/v1/friends/1/agreement"},
        // An argument is one encoded segment: its markers and separators are text.
        {"https://api.example", "GetUserDetail", {"%s/%s", "7"}, "https://api.example/friend/api/v1/friends/%25s%2F%25s"},
        {"https://api.example", "GetUserDetail", {"%s", "7", "8"}, "https://api.example/friend/api/v1/friends/%25s"},
        {"https://api.example", "LoadUserRequests", {"ignored"}, "https://api.example/friend/api/v1/friends/requests"},
        {"https://api.example", "getuserdetail", {"1"}, ""},
        {"https://api.example", "NoSuchKey", {"1"}, ""},
        {"https://api.example", "", {"1"}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.host) + " " + c.key);
        // Installing again is what changes the host. No request is sent here, so the example hosts
        // are never contacted.
        installFor(c.host);
        EXPECT_EQ(ClientHttpRequest::makeUrlByKey(c.key, c.args), ZEPH::String(c.url));
        EXPECT_EQ(ClientHttpRequest::getClientHttpHost(), ZEPH::String(c.host));
    }
}

TEST_F(ClientHttpRequestTest, ByKeyRequestsGoToTheClientHost)
{
    // The key gives the path, the argument fills its last segment and the parameters become the
    // query.
    ClientHttpRequest::asyncGetByKey("GetUserDetail", {"99"}, 19, {{"page", "2"}});
    // An empty key gets no answer at all, while an unknown one is answered with status 0. That is
    // why two answers come back for three calls.
    ClientHttpRequest::asyncGetByKey("", {"99"}, 20, {});
    ClientHttpRequest::asyncGetByKey("NoSuchKey", {}, 21, {});
    settle();
    EXPECT_EQ(server.last().target, "/friend/api/v1/friends/99?page=2");
    EXPECT_EQ(server.last().header("Access-Token"), "user-token-1");
    std::map<std::int32_t, std::string> byId(received.begin(), received.end());
    EXPECT_EQ(byId.size(), 2u);
    EXPECT_EQ(byId[19], "ok");
    EXPECT_EQ(byId[21], "{\"status_code\":0}");
}

TEST_F(ClientHttpRequestTest, TheUploadSendsOneFilePartWithoutExpect)
{
    // A raw responder keeps the request's bytes as they came, which the checks on the part's
    // layout need.
    HttpTest::RawHttpResponder responder(rawAnswer("200 OK", "uploaded"));
    folder.write("pack/data.zip", "zip\0bytes"s);
    ClientHttpRequest::asyncUpload(22, zs(responder.url("/up")), "pack/data.zip", {});
    ClientHttpRequest::asyncUpload(23, zs(responder.url("/up")), "../outside.zip", {});
    settle();
    // The refusal answers at once and the upload from its worker, so only the pairs are fixed, not their order.
    const std::map<std::int32_t, std::string> byId(received.begin(), received.end());
    // The size is checked on the list as well, since a second answer with the same id would vanish
    // in the map.
    EXPECT_EQ(received.size(), 2u);
    EXPECT_EQ(byId, (std::map<std::int32_t, std::string>{{22, "uploaded"}, {23, "{\"status_code\":0}"}}));
    ASSERT_EQ(responder.requests().size(), 1u);
    const std::string raw = responder.requests()[0];
    // Header names may come in any case, so the search for Expect runs on a lower-case copy. The
    // line break in front ties the match to the start of a header line.
    std::string lower = raw;
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(lower.find("\r\nexpect:"), std::string::npos) << raw;
    // The file name is the last part of the path, "data.zip" without "pack/". The s suffix covers
    // the joined literals, so the zero byte in the content is compared too.
    EXPECT_NE(raw.find("Content-Disposition: form-data; name=\"file\"; filename=\"data.zip\"\r\n"
                       "Content-Type: multipart/form-data\r\n\r\nzip\0bytes\r\n"s),
              std::string::npos)
        << raw;
}

TEST_F(ClientHttpRequestTest, AFailedUploadOrReportLogsTheHeadOfTheAnswerAndItsSize)
{
    const std::string head(kLoggedHead, 'h');
    // The answer is 100256 bytes long, and its letter changes exactly where the logged head has to
    // stop.
    const std::string answer = head + std::string(100000, 't');
    HttpTest::RawHttpResponder responder(rawAnswer("500 Internal Server Error", answer));
    folder.write("pack/data.zip", "zip");
    ClientHttpRequest::asyncUpload(31, zs(responder.url("/up")), "pack/data.zip", {});
    ClientHttpRequest::asyncReportError(32, zs(responder.url("/report")), "{\"k\":\"v\"}", nullptr, 0, "", {});
    settle();
    const auto lines = errorLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
    {
        // The size follows straight after the 256 h's, so a single t let through would break the
        // match. The size given is that of the whole answer, not of the head.
        EXPECT_NE(line.find("msg: " + head + " (" + std::to_string(answer.size()) + " bytes)"), std::string::npos)
            << line.substr(0, 400);
        // Guards against the rest of the body turning up elsewhere in the line: the head takes 256
        // characters and leaves ample room for address and text.
        EXPECT_LT(line.size(), 1024u);
    }
}

TEST_F(ClientHttpRequestTest, TheErrorReportSendsItsFieldsInMemberOrderThenTheFile)
{
    HttpTest::RawHttpResponder responder(rawAnswer("200 OK", "logged"));
    const std::string data = "dump\0data"s;
    // The names are in neither rising nor falling order, so sorting them would show. The data has
    // a zero byte inside and its length is passed along, so all 9 bytes must arrive.
    ClientHttpRequest::asyncReportError(24, zs(responder.url("/clientlogs/api/logs/eventv2")),
                                        "{\"zeta\":\"1\",\"alpha\":\"two\",\"mid\":\"3\"}", data.data(),
                                        static_cast<std::int32_t>(data.size()), "crash.dmp", {});
    // Without data there is no file part, even though a file name is given.
    ClientHttpRequest::asyncReportError(25, zs(responder.url("/x")), "{\"a\":\"1\",\"b\":\"2\"}", nullptr, 0, "none", {});
    // Text that is not JSON sends nothing: two requests arrive for three calls, and id 26 gets
    // neither an answer nor an error line.
    ClientHttpRequest::asyncReportError(26, zs(responder.url("/x")), "not json", data.data(), 4, "f", {});
    settle();
    ASSERT_EQ(responder.requests().size(), 2u);
    std::string withFile = responder.requests()[0], withoutFile = responder.requests()[1];
    // The two reports may arrive in either order, so the one with a zeta field is taken as the
    // first.
    if (withFile.find("zeta") == std::string::npos)
        std::swap(withFile, withoutFile);
    // Builds the head of one part up to the blank line before its content. The tail takes the file
    // name, which plain fields do not have.
    const auto part = [](const std::string& name, const std::string& tail) {
        return "Content-Disposition: form-data; name=\"" + name + "\"" + tail +
               "\r\nContent-Type: multipart/form-data\r\n\r\n";
    };
    const std::size_t zeta = withFile.find(part("zeta", "") + "1\r\n");
    const std::size_t alpha = withFile.find(part("alpha", "") + "two\r\n");
    const std::size_t mid = withFile.find(part("mid", "") + "3\r\n");
    const std::size_t file = withFile.find(part("file", "; filename=\"crash.dmp\"") + data + "\r\n");
    // Checking the last part is enough: npos is the largest size_t, so an absent earlier part
    // fails one of the comparisons below.
    ASSERT_NE(file, std::string::npos) << withFile;
    EXPECT_LT(zeta, alpha);
    EXPECT_LT(alpha, mid);
    EXPECT_LT(mid, file);
    EXPECT_NE(withoutFile.find(part("a", "") + "1\r\n"), std::string::npos);
    EXPECT_NE(withoutFile.find(part("b", "") + "2\r\n"), std::string::npos);
    EXPECT_EQ(withoutFile.find("name=\"file\""), std::string::npos);
    std::map<std::int32_t, std::string> byId(received.begin(), received.end());
    EXPECT_EQ(byId.size(), 2u);
    EXPECT_EQ(byId[24], "logged");
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(ClientHttpRequestTest, AnswersAfterShutdownAreDropped)
{
    // One answer already waits in the queue, one request is still in flight.
    ClientHttpRequest::asyncGet(27, zs(server.url("/done")), {});
    // Waits for the request to finish without running the queue, so its answer is still waiting
    // there when shutdown comes.
    while (futures.removeFinished(), futures.size() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    HttpTest::RawHttpResponder silent("");
    {
        // A transfer thread of its own lets the test end the transfer at the close of this block,
        // while the fixture's thread lives on.
        Platform::HttpTransferThread stopping;
        ClientHttpRequest::setTransferThread(&stopping);
        ClientHttpRequest::asyncGet(28, zs(silent.url("/slow")), {});
        // Without this wait the shutdown could come before the request had left, and nothing would
        // be in flight.
        ASSERT_TRUE(silent.waitForRequests(1));
        ClientHttpRequest::shutdown();
        // The fixture's thread is put back before the stopping one is destroyed, so the static
        // pointer never refers to a dead object.
        ClientHttpRequest::setTransferThread(&transfers);
    } // the stopping thread aborts the transfer; its answer finds the answers closed
    settle();
    // Neither answer arrives: closing also drops the one that was queued before the shutdown.
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(answersChannel->isOpen());
}

TEST_F(ClientHttpRequestTest, ASlowRequestDoesNotHoldBackOneMadeAfterIt)
{
    HttpTest::RawHttpResponder silent("");
    ClientHttpRequest::asyncGet(29, zs(silent.url("/slow")), {});
    ASSERT_TRUE(silent.waitForRequests(1));
    ClientHttpRequest::asyncGet(30, zs(server.url("/fast")), {});
    // Dividing the milliseconds by 2000 gives half the time-out in seconds. An answer that had to
    // wait for the slow request would come too late.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(ClientHttpRequest::RequestTimeoutMs / 2000);
    // settle() would not do here, as it waits for the slow request as well. The loop stops at the
    // first answer.
    while (received.empty() && std::chrono::steady_clock::now() < end)
        if (!queue.realCall())
            queue.waitForCall(std::chrono::milliseconds(1));
    EXPECT_EQ(received, (std::vector<Answer>{{30, "ok"}}));
}

// A script may write a signed token, or its copy of the user's, into an address: a failure's log
// line keeps the address's host and path only.
TEST_F(ClientHttpRequestTest, AFailedRequestLogsItsAddressWithoutItsQuery)
{
    const HttpTest::RefusingLocalPort refusing;
    ClientHttpRequest::asyncGet(1, zs(server.url("/status/500?token=script-secret-1")), {});
    // A fragment is cut just like a query, and the log shows the same "?***" for both.
    ClientHttpRequest::asyncPost(2, zs(server.url("/status/404#script-secret-2")), "{}", {});
    GameAnalyticsRequest::post(3, zs(refusing.url("/collect?sign=script-secret-3")), "{\"e\":1}", false, "");
    settle();
    std::vector<std::string> lines = errorLines();
    // The three failures may be logged in any order. The expected lines are written in sorted
    // order, so a new one has to go in its sorted place.
    std::sort(lines.begin(), lines.end());
    const std::vector<std::string> expected = {
        "http get request(" + server.url("/status/500?***") + ") error, curl code : 0, http status code : 500",
        "http post request(" + server.url("/status/404?***") + ") error, curl code : 0, http status code : 404",
        "post GameAnalytics request(" + refusing.url("/collect?***") + ") error, status code: 0",
    };
    EXPECT_EQ(lines, expected);
}

// A game's script's loop of requests to a host that never answers held a connection each until
// its time-out, and took every descriptor of the process. Past the bound a request is answered
// status 0 at once and sent nowhere; a request that ends gives its room back.
TEST_F(ClientHttpRequestTest, ScriptRequestsUnderWayAreBounded)
{
    {
        HttpTest::RawHttpResponder silent("");
        // Starting at 1 makes Most - 1 requests, and the analytics post takes the last place. Both
        // kinds share one bound.
        for (std::size_t i = 1; i < ScriptRequestSlots::Most; ++i)
            ClientHttpRequest::asyncGet(static_cast<std::int32_t>(i), zs(silent.url("/held")), {});
        GameAnalyticsRequest::post(100, zs(silent.url("/collect")), "{}", false, "");
        // All the requests have to be under way before the next two are made, or a place might
        // still be free.
        ASSERT_TRUE(silent.waitForRequests(ScriptRequestSlots::Most));
        ClientHttpRequest::asyncGet(101, zs(server.url("/past?sign=script-secret")), {});
        GameAnalyticsRequest::post(102, zs(server.url("/collect")), "{}", false, "");
        // Drains just what is queued. settle() would wait for the held requests, which cannot end
        // while the silent host lives.
        while (queue.realCall())
        {
        }
        // The refusals are already queued when the calls return, in the order of the calls, so the
        // list can be compared as it is.
        EXPECT_EQ(received, (std::vector<Answer>{{101, "{\"status_code\":0}"}, {102, "{\"status_code\":0}"}}));
        EXPECT_TRUE(server.requests().empty());
        const std::string refusal = "http request(" + server.url("/past?***") + ") refused: " +
                                    std::to_string(ScriptRequestSlots::Most) +
                                    " requests of scripts are under way, the most at once";
        const std::vector<std::string> lines = errorLines();
        // The address is logged without its query, as with other failures. The refused analytics
        // post has another address and is not counted.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), refusal), 1);
    }
    // The silent host closes its connections as it goes: the held requests end.
    settle();
    // Each place has to be given back when its request ends, even in failure; otherwise the
    // request below would be refused too.
    EXPECT_EQ(ScriptRequestSlots::held(), 0u);
    received.clear();
    ClientHttpRequest::asyncGet(103, zs(server.url("/again")), {});
    settle();
    EXPECT_EQ(received, (std::vector<Answer>{{103, "ok"}}));
}

TEST_F(ClientHttpRequestTest, AnalyticsAnswersEveryIdAndLogsFailures)
{
    HttpTest::RawHttpResponder responder(rawAnswer("200 OK", "collected\0tail"s));
    const HttpTest::RefusingLocalPort refusing;
    const std::string closed = refusing.url("/collect");
    // Unlike the plain requests, analytics posts answer ids of 0 and below as well.
    GameAnalyticsRequest::post(0, zs(closed), "{\"e\":1}", false, "");
    GameAnalyticsRequest::post(-1, zs(responder.url("/collect")), "{\"e\":2}", false, "");
    settle();
    std::map<std::int32_t, std::string> byId(received.begin(), received.end());
    EXPECT_EQ(byId[0], "{\"status_code\":0}");
    // The body is cut at its zero byte, as it is for a plain request.
    EXPECT_EQ(byId[-1], "collected");
    const auto lines = errorLines();
    ASSERT_EQ(lines.size(), 1u);
    // This line carries no curl code, so a refused connection shows as status 0 alone.
    EXPECT_EQ(lines[0], "post GameAnalytics request(" + closed + ") error, status code: 0");
}
}
}
