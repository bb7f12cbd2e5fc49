/*
 * Sends requests through HttpClient to servers on the local machine, then checks what the server
 * received and what the HttpResponse says about it. The recording server is used where a parsed
 * request is enough, and a raw responder with a fixed answer where exact bytes, a cut-off answer
 * or silence matter. A failed transfer is expected to give status 0 with the reason in curlCode,
 * so the failure tests read both. Several tests run transfers in a fixed order on one thread, to
 * show that what one leaves behind does not reach the next.
 */
#include "platform/http/HttpClient.h"

#include "tests/platform/http/LocalHttpServers.h"
#include "tests/platform/http/LocalTlsServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <vector>

namespace Platform
{
namespace
{
using namespace std::chrono_literals;

class HttpClientTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so the record starts empty. Checks on
    // the number of requests rely on that.
    HttpTest::RecordingHttpServer server;
};

TEST_F(HttpClientTest, MethodsReachTheServerWithTheirBodiesAndQuery)
{
    struct Case
    {
        HttpMethod method;
        const char* name;
        const char* body;
    };
    const Case cases[] = {
        {HttpMethod::Get, "GET", ""},
        {HttpMethod::Post, "POST", "{\"a\":1}"},
        {HttpMethod::Put, "PUT", "put body"},
        {HttpMethod::Delete, "DELETE", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.method = c.method;
        request.url = server.url("/m");
        // The space must go out as %20 and the ampersand as %26, or "x&y" would end the value
        // early. A parameter with an empty value is expected as its bare name, without an equals
        // sign.
        request.parameters = {{"a b", "x&y"}, {"empty", ""}};
        request.body = c.body;
        request.headers.set("Content-Type", "text/plain");
        const HttpResponse response = HttpClient::perform(request);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, "ok");
        EXPECT_EQ(response.curlCode, CURLE_OK);
        const HttpTest::ReceivedRequest received = server.last();
        EXPECT_EQ(received.method, c.name);
        EXPECT_EQ(received.target, "/m?a%20b=x%26y&empty");
        EXPECT_EQ(received.body, c.body);
    }
}

TEST_F(HttpClientTest, HeadersGoOutOnceEachAndAnEmptyValueIsSentEmpty)
{
    // Byte-exact: the recording server drops headers with empty values.
    HttpTest::RawHttpResponder responder("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    HttpRequest request;
    request.url = responder.url("/h");
    request.headers.set("X-One", "1");
    // The name differs from the one above only in case, so it replaces the value and keeps the
    // first spelling: one line "X-One: 2" is expected.
    request.headers.set("x-one", "2");
    // libcurl reads a list entry "Name:" with nothing after it as an order to leave that header
    // out, so an empty value needs a form of its own to be sent at all.
    request.headers.set("X-Empty", "");
    ASSERT_EQ(HttpClient::perform(request).status, 200);
    // front() on an empty list is undefined, so the test must stop here if no request was
    // recorded.
    ASSERT_TRUE(responder.waitForRequests(1));
    const std::string raw = responder.requests().front();
    // The line break in front ties the match to the start of a header line, so the text cannot
    // match in the middle of another one.
    EXPECT_NE(raw.find("\r\nX-One: 2\r\n"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("X-One: 1"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("x-one"), std::string::npos) << raw;
    EXPECT_NE(raw.find("\r\nX-Empty:\r\n"), std::string::npos) << raw;
}

TEST_F(HttpClientTest, MultipartPartsKeepTheirNamesFileNamesAndContentTypes)
{
    // The process id keeps test programs that run at the same time from writing and removing each
    // other's file.
    const auto path = std::filesystem::temp_directory_path() / ("pelorin-http-part-" + std::to_string(::getpid()) + ".bin");
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // The length is given because the content has a zero byte inside: 4 + 1 + 5 = 10 bytes,
        // where a string length would stop at 4.
        std::fwrite("file\0bytes", 1, 10, file);
        // Closing flushes the buffered bytes, which the client needs since it opens the file by
        // its path.
        std::fclose(file);
    }
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = server.url("/form");
    // The File part gives a path and no file name, so the last component of the path is expected
    // as its name. The Memory part brings both its bytes and its name.
    request.form = {
        {HttpFormPart::Kind::Text, "text", "hello", "", "text/x-one"},
        {HttpFormPart::Kind::File, "disk", path.string(), "", "application/x-two"},
        {HttpFormPart::Kind::Memory, "memory", std::string("m\0m", 3), "given.txt", "application/x-three"},
    };
    ASSERT_EQ(HttpClient::perform(request).status, 200);
    const auto received = server.last();
    // rfind with position 0 can match only at the start, which makes it a prefix test; the
    // boundary after it is left open.
    EXPECT_EQ(received.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    ASSERT_EQ(received.files.size(), 3u);
    // Looking parts up by name frees the checks from their order. The count is asserted first
    // because operator[] would quietly create an empty part for a missing name.
    std::map<std::string, httplib::MultipartFormData> parts;
    for (const auto& part : received.files)
        parts[part.name] = part;
    EXPECT_EQ(parts["text"].content, "hello");
    EXPECT_EQ(parts["text"].content_type, "text/x-one");
    EXPECT_EQ(parts["disk"].content, std::string("file\0bytes", 10));
    EXPECT_EQ(parts["disk"].filename, path.filename().string());
    EXPECT_EQ(parts["disk"].content_type, "application/x-two");
    EXPECT_EQ(parts["memory"].content, std::string("m\0m", 3));
    EXPECT_EQ(parts["memory"].filename, "given.txt");
    EXPECT_EQ(parts["memory"].content_type, "application/x-three");
    std::filesystem::remove(path);
}

TEST_F(HttpClientTest, PutFromAnOpenFileAnnouncesItsLength)
{
    std::FILE* file = std::tmpfile();
    // Writing leaves the stream at offset 10, its end. The full body can arrive only if the upload
    // starts from the beginning of the file and not from the current position.
    std::fwrite("0123456789", 1, 10, file);
    HttpRequest request;
    request.method = HttpMethod::Put;
    request.url = server.url("/upload");
    request.uploadFile = file;
    // With a known size libcurl can send a Content-Length; an HTTP/1.1 upload of unknown size
    // would go out chunked instead.
    request.uploadFileSize = 10;
    ASSERT_EQ(HttpClient::perform(request).status, 200);
    // The request only borrows the stream, so it stays open until perform has returned, and
    // closing it is the caller's task.
    std::fclose(file);
    const auto received = server.last();
    EXPECT_EQ(received.method, "PUT");
    EXPECT_EQ(received.header("Content-Length"), "10");
    EXPECT_EQ(received.body, "0123456789");
}

TEST_F(HttpClientTest, RefusedRequestsMakeNoTransfer)
{
    struct Case
    {
        const char* url;
        const char* headerValue;
        int code;
    };
    const std::string local = server.url("/never");
    // The first three are refused for their scheme, an empty address counting as an unsupported
    // one. The last two are refused for a line break in a header value, which would otherwise end
    // the header line and begin another.
    const Case cases[] = {
        {"ftp://127.0.0.1/file", "", CURLE_UNSUPPORTED_PROTOCOL},
        {"file:///etc/passwd", "", CURLE_UNSUPPORTED_PROTOCOL},
        {"", "", CURLE_UNSUPPORTED_PROTOCOL},
        {local.c_str(), "a\r\nX-Injected: 1", CURLE_BAD_FUNCTION_ARGUMENT},
        {local.c_str(), "a\nb", CURLE_BAD_FUNCTION_ARGUMENT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        HttpRequest request;
        request.url = c.url;
        request.headers.set("X-Value", c.headerValue);
        const HttpResponse response = HttpClient::perform(request);
        EXPECT_EQ(response.status, 0);
        EXPECT_EQ(response.curlCode, c.code);
        EXPECT_FALSE(response.curlMessage.empty());
    }
    // Two of the cases name this server's own address, so an empty record shows that they were
    // refused before a request was sent.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, NoAnswerGivesStatusZeroWithinTheTimeOuts)
{
    // Given an empty answer, the responder sends nothing back, so the client's time-out has to end
    // the transfer.
    HttpTest::RawHttpResponder silent("");
    const HttpTest::RefusingLocalPort refusing;
    struct Case
    {
        std::string url;
        int code;
    };
    const Case cases[] = {
        {refusing.url("/"), CURLE_COULDNT_CONNECT},
        {silent.url("/"), CURLE_OPERATION_TIMEDOUT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        HttpRequest request;
        request.url = c.url;
        request.timeout = 300ms;
        const auto start = std::chrono::steady_clock::now();
        const HttpResponse response = HttpClient::perform(request);
        // The limit is ten times the 300 ms time-out: wide enough for a slow machine, yet it still
        // catches a transfer that ignores its time-out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        EXPECT_EQ(response.status, 0);
        EXPECT_EQ(response.curlCode, c.code);
    }
}

TEST_F(HttpClientTest, AnAnswerThatBreaksOffKeepsItsBytesAndStatusApart)
{
    // Ten bytes are declared and three are sent, so the answer ends seven bytes short.
    HttpTest::RawHttpResponder responder("HTTP/1.1 206 Partial Content\r\nContent-Length: 10\r\n\r\nabc");
    HttpRequest request;
    request.url = responder.url("/cut");
    const HttpResponse response = HttpClient::perform(request);
    // A caller that looks only at status must not take a partial body for a whole one. The 206
    // therefore moves to brokenOffStatus, while the three bytes stay readable for a caller that
    // can use them.
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.brokenOffStatus, 206);
    EXPECT_EQ(response.body, "abc");
    EXPECT_NE(response.curlCode, 0);
}

TEST_F(HttpClientTest, TheAnswersHeadersAreTheFinalAnswersNamesIgnoringCase)
{
    // An interim "100 Continue" has headers of its own that are not the answer's.
    HttpTest::RawHttpResponder responder("HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n"
                                         "HTTP/1.1 200 OK\r\nETag:  \"abc\" \r\ncontent-range: bytes 3-5/6\r\n"
                                         "Content-Length: 2\r\n\r\nok");
    HttpRequest request;
    request.url = responder.url("/headers");
    const HttpResponse response = HttpClient::perform(request);
    ASSERT_EQ(response.status, 200);
    ASSERT_NE(response.headers.find("etag"), nullptr);
    // The blanks around the value are dropped, two before and one after, but the quotation marks
    // belong to the tag and stay.
    EXPECT_EQ(*response.headers.find("etag"), "\"abc\"");
    ASSERT_NE(response.headers.find("Content-Range"), nullptr);
    EXPECT_EQ(*response.headers.find("Content-Range"), "bytes 3-5/6");
    EXPECT_FALSE(response.headers.has("X-Interim"));
}

TEST_F(HttpClientTest, ANonZeroProgressAnswerAbortsTheTransfer)
{
    HttpTest::RawHttpResponder silent("");
    HttpRequest request;
    request.url = silent.url("/");
    // The time-out is only a backstop: if the abort did not work, the transfer would end with a
    // time-out code and the check on curlCode would fail.
    request.timeout = 5s;
    int calls = 0;
    // The first call answers 0 and the second 1, so the transfer has to go on after a zero and
    // stop at the first other value.
    request.progress = [&calls](std::int64_t, std::int64_t, std::int64_t, std::int64_t) { return ++calls >= 2 ? 1 : 0; };
    const HttpResponse response = HttpClient::perform(request);
    EXPECT_EQ(response.curlCode, CURLE_ABORTED_BY_CALLBACK);
    EXPECT_EQ(response.status, 0);
}

TEST_F(HttpClientTest, OriginBoundHeadersStayWithTheirOriginAcrossRedirects)
{
    // The second server shares the host and differs only in its port, which is enough to make it
    // another origin.
    HttpTest::RecordingHttpServer other;
    struct Case
    {
        int targetPort;
        bool tokenExpected;
    };
    const Case cases[] = {{server.port(), true}, {other.port(), false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.targetPort);
        HttpRequest request;
        // The path tells the server where to redirect: port, status, then the path to land on.
        // With port 8080, "/redirect/8080/302/landing" leads to "/landing" on port 8080.
        request.url = server.url("/redirect/" + std::to_string(c.targetPort) + "/302/landing");
        request.headers.set("Access-Token", "secret");
        request.headers.set("X-Other", "kept");
        // The name is spelt in another case than the header set above, so the match between the
        // two must ignore case.
        request.originBoundHeaders = {"access-token"};
        const HttpResponse response = HttpClient::perform(request);
        EXPECT_EQ(response.status, 200);
        // Each server records only what reached it, so the landing request is read from the one
        // the redirect named.
        const auto landed = (c.targetPort == server.port() ? server : other).last();
        EXPECT_EQ(landed.path, "/landing");
        EXPECT_EQ(landed.hasHeader("Access-Token"), c.tokenExpected);
        EXPECT_EQ(landed.header("X-Other"), "kept");
    }
}

TEST_F(HttpClientTest, ACallersOwnRedirectSettingDoesNotCarryCredentialsToAnotherOrigin)
{
    HttpTest::RecordingHttpServer other;
    HttpRequest request;
    request.url = server.url("/redirect/" + std::to_string(other.port()) + "/302/landing");
    request.headers.set("Access-Token", "secret");
    request.originBoundHeaders = {"Access-Token"};
    // These settings ask libcurl to follow redirects by itself and to keep sending credentials to
    // other hosts. libcurl would also repeat custom headers on each hop, so the client's own
    // handling of origins must hold against both.
    request.easyOptions = {narrowHttpOption(CURLOPT_FOLLOWLOCATION, 1), narrowHttpOption(CURLOPT_UNRESTRICTED_AUTH, 1)};
    const HttpResponse response = HttpClient::perform(request);
    EXPECT_EQ(response.status, 200);
    // finalUrl names the hop that gave the answer, not the address first asked for.
    EXPECT_EQ(response.finalUrl, other.url("/landing"));
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_FALSE(other.last().hasHeader("Access-Token"));
}

TEST_F(HttpClientTest, AnAnswerPastItsBoundIsAbortedLoggedAndDropped)
{
    const std::string body(3000, 'x');
    struct Case
    {
        const char* what;
        std::string answer;
        std::uint64_t bound;
        bool kept;
    };
    // The bound is inclusive: 3000 bytes fit a bound of 3000 and not one of 2999. Without a
    // Content-Length the excess shows only while bytes arrive. The last answer declares 9000 bytes
    // and sends 3000, but passes its bound of 100 first, so it must count as too large and not as
    // broken off.
    const Case cases[] = {
        {"at the bound", "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + body, 3000, true},
        {"declared past it", "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + body, 2999, false},
        {"undeclared, past it", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body, 100, false},
        {"a broken-off answer past it", "HTTP/1.1 206 Partial Content\r\nContent-Length: 9000\r\n\r\n" + body,
         100, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HttpTest::RawHttpResponder responder(c.answer);
        HttpRequest request;
        request.url = responder.url("/big?token=secret");
        request.maxBodyBytes = c.bound;
        ::testing::internal::CaptureStderr();
        const HttpResponse response = HttpClient::perform(request);
        // This also ends the capture, which has to happen before the next case, since GoogleTest
        // allows one stderr capture at a time.
        const std::string log = ::testing::internal::GetCapturedStderr();
        if (c.kept)
        {
            EXPECT_EQ(response.status, 200);
            EXPECT_EQ(response.body, body);
            continue;
        }
        EXPECT_EQ(response.curlCode, CURLE_FILESIZE_EXCEEDED);
        EXPECT_EQ(response.status, 0);
        // Unlike an answer that breaks off, one past its bound leaves neither a status nor any
        // bytes to build on.
        EXPECT_EQ(response.brokenOffStatus, 0);
        EXPECT_TRUE(response.body.empty());
        EXPECT_NE(response.curlMessage.find(std::to_string(c.bound)), std::string::npos) << response.curlMessage;
        EXPECT_NE(log.find("bound of " + std::to_string(c.bound) + " bytes"), std::string::npos) << log;
        // The query of an address can hold credentials, so the log line must leave it out.
        EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    }
}

// The holder of an answer is asked before its body takes each larger block, with every byte the
// block holds; a refused block aborts the transfer as a body past its bound does, and drops it.
TEST_F(HttpClientTest, ABodyBlockItsHolderRefusesAbortsTheTransfer)
{
    const std::string body(100000, 'x');
    HttpTest::RawHttpResponder responder("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + body);
    // The first room, 1048576 bytes, holds the whole body of 100000; the second, 50000, runs out
    // on the way.
    for (const std::uint64_t room : {std::uint64_t(1) << 20, std::uint64_t(50000)})
    {
        SCOPED_TRACE(room);
        std::vector<std::uint64_t> asked;
        HttpRequest request;
        request.url = responder.url("/big?token=secret");
        // The argument is the full size of the block to come, not the growth over the last one, so
        // it is compared with the room directly. Capturing by reference works because perform
        // returns before these locals go away.
        request.admitBodyBlock = [&](std::uint64_t blockBytes) {
            asked.push_back(blockBytes);
            return blockBytes <= room;
        };
        ::testing::internal::CaptureStderr();
        const HttpResponse response = HttpClient::perform(request);
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(asked.empty());
        EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
        if (room >= body.size())
        {
            EXPECT_EQ(response.body, body);
            // The string may not own more memory than the last block admitted, or the holder's
            // count would fall short of what is really in use.
            EXPECT_LE(response.body.capacity(), asked.back());
            continue;
        }
        // The last size asked for is the refused one: after a refusal the holder is not asked
        // again.
        EXPECT_GT(asked.back(), room);
        EXPECT_EQ(response.curlCode, CURLE_FILESIZE_EXCEEDED);
        EXPECT_EQ(response.status, 0);
        EXPECT_TRUE(response.body.empty());
        EXPECT_NE(log.find("its holder had no room for its body"), std::string::npos) << log;
        EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    }
}

TEST_F(HttpClientTest, RedirectsTurnPostsIntoGetsOnlyWhereHttpSaysSo)
{
    struct Case
    {
        int code;
        const char* method;
        const char* body;
    };
    // 303 and, by long custom, 302 turn a POST into a GET and drop its body. 307 and 308 demand
    // the same method and body again.
    const Case cases[] = {{303, "GET", ""}, {302, "GET", ""}, {307, "POST", "payload"}, {308, "POST", "payload"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        HttpRequest request;
        request.method = HttpMethod::Post;
        request.url = server.url("/redirect/" + std::to_string(server.port()) + "/" + std::to_string(c.code) + "/next");
        request.body = "payload";
        EXPECT_EQ(HttpClient::perform(request).status, 200);
        const auto landed = server.last();
        EXPECT_EQ(landed.method, c.method);
        EXPECT_EQ(landed.body, c.body);
    }
}

TEST_F(HttpClientTest, TooManyRedirectsAnswerTheLastRedirect)
{
    HttpRequest request;
    // Two redirects are nested in the path: the first leads to "/redirect/<port>/302/end", the
    // second to "/end".
    request.url = server.url("/redirect/" + std::to_string(server.port()) + "/302/redirect/" +
                             std::to_string(server.port()) + "/302/end");
    // One redirect is followed, which uses up the limit. The second 302 is then handed back as an
    // ordinary answer rather than as a failure.
    request.maxRedirects = 1;
    EXPECT_EQ(HttpClient::perform(request).status, 302);
}

// libcurl 7.88 keeps a pointer to the last header a transfer stored after the handle's next
// transfer frees it, and a line folded onto that transfer's status line is appended through it.
// A redirect's next hop and the thread's next request must meet a clean handle, where libcurl
// refuses the line: it has nothing to fold onto.
TEST_F(HttpClientTest, ALineFoldedOntoTheStatusLineReachesNoEarlierTransfer)
{
    struct Case
    {
        const char* name;
        int maxRedirects;
        int requests;
    };
    // Both cases make two transfers. In the first, one request follows the redirect and meets the
    // folded line on its second hop. In the second, a limit of 0 ends the first request at the
    // redirect, and the next request meets the line.
    const Case cases[] = {{"a redirect's next hop", 1, 1}, {"the thread's next request", 0, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The answers are given out in order, one for each request: the redirect first, then the
        // folded line.
        HttpTest::RawHttpResponder responder(std::vector<std::string>{HttpTest::kRedirectAgain, HttpTest::kFoldedOntoStatusLine});
        HttpResponse response;
        for (int i = 0; i < c.requests; ++i)
        {
            HttpRequest request;
            request.url = responder.url("/first");
            request.maxRedirects = c.maxRedirects;
            response = HttpClient::perform(request);
        }
        // Both transfers must have reached the responder, or the failure checked below could have
        // come from a connection that was not made.
        EXPECT_EQ(responder.requests().size(), 2u);
        EXPECT_EQ(response.status, 0);
        EXPECT_NE(response.curlCode, CURLE_OK);
    }
}

TEST(HttpClientTls, APeerWhoseCertificateTheSystemDoesNotTrustIsRefused)
{
    HttpTest::LocalTlsServer server(
        [](const httplib::Request&, httplib::Response& response) { response.set_content("secret", "text/plain"); });
    ASSERT_TRUE(server.isRunning());
    HttpRequest request;
    request.url = server.url("/");
    request.timeout = 5s;
    const HttpResponse response = HttpClient::perform(request);
    // The handshake fails before any HTTP is exchanged, so there is no status to report and
    // "secret" must not show up in the body.
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.curlCode, CURLE_PEER_FAILED_VERIFICATION) << response.curlMessage;
    EXPECT_TRUE(response.body.empty());
}

// A redirect from https to plain http would send a POST's body again, and take an answer, in the
// clear; one to a file is refused as well, one that stays on https is followed. The https server is trusted here through its CA file.
TEST(HttpClientTls, ARedirectFromHttpsToPlainHttpIsRefused)
{
    HttpTest::RecordingHttpServer plain;
    // The handler keeps a reference to plain, which is declared first and so is destroyed after
    // this server.
    HttpTest::LocalTlsServer secure([&plain](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/landing")
        {
            response.set_content("landed", "text/plain");
            return;
        }
        const bool toPlain = request.path.find("/plain") != std::string::npos;
        const bool toFile = request.path.find("/file") != std::string::npos;
        // The start of the path picks the status and the rest picks the target: "/307/plain"
        // answers 307 with the plain server's address. "/307/secure" matches neither target and
        // gets the relative "/landing", which stays on https.
        response.status = request.path.rfind("/307", 0) == 0 ? 307 : 302;
        response.set_header("Location", toFile ? "file:///etc/passwd" : toPlain ? plain.url("/landing") : "/landing");
    });
    ASSERT_TRUE(secure.isRunning());
    struct Case
    {
        HttpMethod method;
        const char* path;
        long status;
        int code;
    };
    const Case cases[] = {
        {HttpMethod::Get, "/302/plain", 0, CURLE_UNSUPPORTED_PROTOCOL},
        {HttpMethod::Post, "/307/plain", 0, CURLE_UNSUPPORTED_PROTOCOL},
        {HttpMethod::Get, "/302/file", 0, CURLE_UNSUPPORTED_PROTOCOL},
        {HttpMethod::Post, "/307/secure", 200, CURLE_OK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        HttpRequest request;
        request.method = c.method;
        request.url = secure.url(c.path);
        request.body = "password=hunter2";
        request.timeout = 5s;
        // The CA file lets the handshake succeed, so a refusal in these cases comes from the
        // redirect and not from the certificate.
        request.easyOptions = {
            wideHttpOption(CURLOPT_CAINFO, reinterpret_cast<std::intptr_t>(secure.certificatePath().c_str()))};
        const HttpResponse response = HttpClient::perform(request);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.curlCode, c.code) << response.curlMessage;
        EXPECT_EQ(response.body, c.code == CURLE_OK ? "landed" : "");
    }
    // An error code alone would not show that nothing was sent; the plain server's empty record
    // does.
    EXPECT_TRUE(plain.requests().empty());
}

TEST_F(HttpClientTest, AsynchronousRequestsCompleteOnThePool)
{
    TaskPool pool(4);
    std::promise<HttpResponse> done;
    HttpRequest request;
    request.url = server.url("/async");
    const TaskFuture future =
        HttpClient::performAsync(request, [&done](HttpResponse&& response) { done.set_value(std::move(response)); }, pool);
    // Taking the future after the request has started loses nothing, as the promise keeps a value
    // that was set earlier.
    auto answer = done.get_future();
    // The limited wait turns a completion that does not come into a failed test instead of a hang.
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(answer.get().body, "ok");
}

// One thread's transfers share a libcurl handle: each must send only its own method, headers,
// body and time-out, and a failed or aborted one must leave nothing behind for the next.
TEST_F(HttpClientTest, EachTransferOfAThreadSendsOnlyItsOwnRequest)
{
    HttpTest::RawHttpResponder silent("");
    const HttpTest::RefusingLocalPort refusing;
    const std::string closed = refusing.url("/");
    struct Step
    {
        const char* name;
        HttpMethod method;
        std::string url;
        const char* header; // sent as "X-Step: 1" when set
        std::string body;
        std::chrono::milliseconds timeout;
        bool aborts; // the progress callback aborts the transfer
        int code;
    };
    // The order matters. A plain GET follows a POST with a header and a body, to catch either
    // being carried over; then three transfers fail in different ways, and the DELETE meets
    // whatever they left.
    const Step steps[] = {
        {"post with a header", HttpMethod::Post, server.url("/first"), "X-Step", "first body", 0ms, false, CURLE_OK},
        {"plain get", HttpMethod::Get, server.url("/second"), nullptr, "", 0ms, false, CURLE_OK},
        {"timed out", HttpMethod::Get, silent.url("/"), nullptr, "", 200ms, false, CURLE_OPERATION_TIMEDOUT},
        {"aborted", HttpMethod::Post, silent.url("/"), "X-Step", "aborted body", 5s, true, CURLE_ABORTED_BY_CALLBACK},
        {"refused", HttpMethod::Get, closed, nullptr, "", 0ms, false, CURLE_COULDNT_CONNECT},
        {"delete after them", HttpMethod::Delete, server.url("/third"), nullptr, "", 0ms, false, CURLE_OK},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        HttpRequest request;
        request.method = step.method;
        request.url = step.url;
        request.body = step.body;
        request.timeout = step.timeout;
        if (step.header != nullptr)
            request.headers.set(step.header, "1");
        if (step.aborts)
            request.progress = [](std::int64_t, std::int64_t, std::int64_t, std::int64_t) { return 1; };
        const auto start = std::chrono::steady_clock::now();
        const HttpResponse response = HttpClient::perform(request);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        EXPECT_EQ(response.curlCode, step.code) << response.curlMessage;
        // A step that failed left no request at this server, so last() would return an earlier
        // step's request.
        if (step.code != CURLE_OK)
            continue;
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, "ok");
        const HttpTest::ReceivedRequest received = server.last();
        EXPECT_EQ(received.target, step.url.substr(step.url.rfind('/')));
        EXPECT_EQ(received.body, step.body);
        EXPECT_EQ(received.hasHeader("X-Step"), step.header != nullptr);
    }
    // Three of the six steps name this server; the failed ones must not have added to its record.
    EXPECT_EQ(server.requests().size(), 3u);
}

// A request's own libcurl settings may start state that lives in the handle (here the cookie
// engine): a later request of the same thread must not carry it.
TEST_F(HttpClientTest, ARequestsOwnLibcurlSettingsDoNotReachTheNextRequest)
{
    HttpTest::RawHttpResponder responder("HTTP/1.1 200 OK\r\nSet-Cookie: session=secret\r\nContent-Length: 2\r\n\r\nok");
    // The option carries only the address of this array, so the array must outlive the transfer;
    // static storage sees to that.
    static const char noCookieFile[] = "";
    HttpRequest withCookies;
    withCookies.url = responder.url("/login");
    withCookies.easyOptions = {wideHttpOption(CURLOPT_COOKIEFILE, reinterpret_cast<std::intptr_t>(noCookieFile))};
    ASSERT_EQ(HttpClient::perform(withCookies).status, 200);
    HttpRequest plain;
    plain.url = responder.url("/after");
    ASSERT_EQ(HttpClient::perform(plain).status, 200);
    ASSERT_TRUE(responder.waitForRequests(2));
    // This request goes to the same host as the login, so a cookie still held by the handle would
    // be sent back here.
    const std::string raw = responder.requests().back();
    EXPECT_NE(raw.find("GET /after "), std::string::npos) << raw;
    EXPECT_EQ(raw.find("session=secret"), std::string::npos) << raw;
}

// A transfer started from inside another's callback on the same thread runs on a handle of its
// own, and both complete.
TEST_F(HttpClientTest, ATransferStartedInsideAnotherOnesCallbackCompletes)
{
    HttpResponse inner;
    bool started = false;
    HttpRequest outer;
    outer.url = server.url("/outer");
    outer.progress = [&](std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
        // Progress is reported many times in one transfer. The flag is set before the inner
        // request starts, so that only one is made.
        if (!started)
        {
            started = true;
            HttpRequest request;
            request.url = server.url("/inner");
            inner = HttpClient::perform(request);
        }
        return 0;
    };
    const HttpResponse response = HttpClient::perform(outer);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "ok");
    EXPECT_EQ(inner.status, 200) << inner.curlMessage;
    EXPECT_EQ(inner.body, "ok");
}

// Workers run many requests each, good and failing ones interleaved: every completion gets its
// own request's result.
TEST_F(HttpClientTest, PoolWorkersGiveEachRequestItsOwnResult)
{
    const HttpTest::RefusingLocalPort refusing;
    const std::string closed = refusing.url("/");
    constexpr int Count = 30;
    // Each request has its own element and the vector is not resized, so workers can set results
    // without a lock. It is declared outside the pool's block and so outlives the pool.
    std::vector<std::promise<HttpResponse>> done(Count);
    {
        TaskPool pool(2);
        for (int i = 0; i < Count; ++i)
        {
            HttpRequest request;
            // Every third request, from i = 1 to i = 28, goes to the closed port: 10 of the 30
            // fail and 20 reach the server.
            request.url = i % 3 == 1 ? closed : server.url("/r" + std::to_string(i));
            request.parameters = {{"i", std::to_string(i)}};
            // The index is captured by value, because the loop has moved on by the time a worker
            // completes the request.
            HttpClient::performAsync(request, [&done, i](HttpResponse&& response) { done[std::size_t(i)].set_value(std::move(response)); },
                                     pool);
        }
        for (int i = 0; i < Count; ++i)
        {
            SCOPED_TRACE(i);
            auto answer = done[std::size_t(i)].get_future();
            ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
            const HttpResponse response = answer.get();
            if (i % 3 == 1)
            {
                EXPECT_EQ(response.curlCode, CURLE_COULDNT_CONNECT);
                EXPECT_EQ(response.status, 0);
                continue;
            }
            EXPECT_EQ(response.status, 200);
            EXPECT_EQ(response.finalUrl, server.url("/r" + std::to_string(i)) + "?i=" + std::to_string(i));
        }
    }
    std::vector<std::string> targets;
    for (const HttpTest::ReceivedRequest& received : server.requests())
        targets.push_back(received.target);
    // Two workers reach the server in no fixed order, so both lists are sorted as text before they
    // are compared. Equality then shows that no request was lost, repeated or given another's
    // parameter.
    std::sort(targets.begin(), targets.end());
    std::vector<std::string> expected;
    for (int i = 0; i < Count; ++i)
        if (i % 3 != 1)
            expected.push_back("/r" + std::to_string(i) + "?i=" + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(targets, expected);
}
}
}
