/*
 * Sends analytics requests to a local server and checks the bytes that arrive: headers, packing
 * and signature. The fixture's sendAndWait() turns the callback of AnalyticsRequest::send() into a
 * returned status and body, after which the raw request is read from the responder and split into
 * head and body. The expected signature comes from Python, over the body as received. The secret
 * key is set by a static call and shared by all sends, so a test sets it before sending and
 * TearDown() resets it.
 */
#include "engine/http/AnalyticsRequest.h"

#include "engine/compress/Gzip.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/platform/http/LocalHttpServers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <unistd.h>

namespace ZEPH
{
namespace
{
using namespace std::chrono_literals;

struct SentRequest
{
    std::string head; // lower case
    std::string body;
    // The name must be given in lower case. The search starts with a line break, so it matches
    // only at the start of a line; the 4 added is that break plus the colon and space. A header
    // that is absent gives an empty string.
    std::string header(const std::string& name) const
    {
        const std::size_t at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos)
            return std::string();
        const std::size_t start = at + name.size() + 4;
        return head.substr(start, head.find("\r\n", start) - start);
    }
};

SentRequest splitRequest(const std::string& raw)
{
    // The head keeps the line break of its last header, which header() and the loop below rely on
    // to find the end of each line. The body starts after all four characters.
    const std::size_t end = raw.find("\r\n\r\n");
    SentRequest sent{raw.substr(0, end + 2), raw.substr(end + 4)};
    // Header names compared in lower case, values kept as sent.
    for (std::size_t i = 0; i < sent.head.size();)
    {
        const std::size_t colon = sent.head.find(':', i);
        const std::size_t lineEnd = sent.head.find("\r\n", i);
        // The request line may have no colon, in which case the search finds one in a later line;
        // the check against lineEnd keeps the loop within the current line.
        for (std::size_t j = i; j < colon && j < lineEnd; ++j)
            sent.head[j] = static_cast<char>(std::tolower(static_cast<unsigned char>(sent.head[j])));
        i = lineEnd + 2;
    }
    return sent;
}

// Python's hmac module judges the signature over the bytes the server received.
std::string pythonSignature(const std::string& key, const std::string& body)
{
    const auto folder = std::filesystem::temp_directory_path();
    // Per process: ctest runs the cases of this suite side by side.
    const std::string own = std::to_string(::getpid());
    const auto bodyPath = folder / ("pelorin-analytics-body-" + own + ".bin");
    const auto keyPath = folder / ("pelorin-analytics-key-" + own + ".bin");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before Python reads it. Passing key and body as files spares them any shell quoting.
    std::ofstream(bodyPath, std::ios::binary) << body;
    std::ofstream(keyPath, std::ios::binary) << key;
    const std::string command = "python3 -c \"import hmac,hashlib,base64,sys;"
                                "k=open(sys.argv[1],'rb').read();b=open(sys.argv[2],'rb').read();"
                                "print(base64.b64encode(hmac.new(k,b,hashlib.sha256).digest()).decode())\" " +
                                keyPath.string() + " " + bodyPath.string();
    std::string output;
    // If the command cannot be started the result stays empty, and the comparison with the header
    // then fails.
    if (std::FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[128];
        while (std::fgets(buffer, sizeof(buffer), pipe))
            output += buffer;
        ::pclose(pipe);
    }
    std::filesystem::remove(bodyPath);
    std::filesystem::remove(keyPath);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

class AnalyticsRequestTest : public ::testing::Test
{
protected:
    // The length is given because the body holds a zero byte, at which a plain C string would end:
    // 38 bytes of head and 7 of body make 45.
    AnalyticsRequestTest() : responder(std::string("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nrecv\0ed", 45)) {}
    void TearDown() override { AnalyticsRequest::setSecretKey(""); }

    // Sends and waits for the callback; the status and body it saw.
    std::pair<int, std::string> sendAndWait(const std::string& url, const std::string& body, bool gzip,
                                           const std::string& forwardedFor)
    {
        std::promise<std::pair<int, std::string>> done;
        AnalyticsRequest::send([&done](int status, const std::string& text) { done.set_value({status, text}); },
                               String(url.c_str()), String(body.data(), body.size()), gzip,
                               String(forwardedFor.c_str()), transfers);
        // The future may be taken after the send: the promise keeps a value that the callback has
        // already set.
        auto answer = done.get_future();
        EXPECT_EQ(answer.wait_for(10s), std::future_status::ready);
        return answer.get();
    }

    HttpTest::RawHttpResponder responder;
    // Declared after the responder and so destroyed before it: the transfers end while the server
    // still exists.
    Platform::HttpTransferThread transfers;
};

// Repeats the same keys in each event, so the text packs well: 8 events make 429 bytes. No events
// give an empty array.
std::string eventJson(std::size_t events)
{
    std::string json = "[";
    for (std::size_t i = 0; i < events; ++i)
        json += std::string(i ? "," : "") + "{\"category\":\"design\",\"event_id\":\"level:" + std::to_string(i) +
                "\",\"value\":" + std::to_string(i * 3) + "}";
    return json + "]";
}

TEST_F(AnalyticsRequestTest, SignsTheBytesAsSentAndPacksOnlyWhatFits)
{
    // gzip is what the caller asks for, packed is what should arrive. They differ when packing
    // would not make the body smaller: gzip's header and trailer alone take 18 bytes, more than
    // the 7 of the short JSON.
    struct Case
    {
        const char* name;
        std::string body;
        bool gzip;
        bool packed;
    };
    std::string random(40, '\0');
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 197 + 31) % 251);
    const Case cases[] = {
        {"some hundreds of bytes of JSON", eventJson(8), true, true},
        {"short JSON", "{\"a\":1}", true, false},
        {"random bytes", random, true, false},
        {"packing not asked for", eventJson(8), false, false},
    };
    AnalyticsRequest::setSecretKey("analytics-secret");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The responder keeps the requests of earlier cases, so each case checks that exactly one
        // was added.
        const std::size_t before = responder.requests().size();
        const auto [status, text] = sendAndWait(responder.url("/collect"), c.body, c.gzip, "");
        EXPECT_EQ(status, 200);
        EXPECT_EQ(text, std::string("recv\0ed", 7));
        ASSERT_EQ(responder.requests().size(), before + 1);
        const SentRequest sent = splitRequest(responder.requests().back());
        EXPECT_EQ(sent.header("content-type"), "application/json");
        EXPECT_EQ(sent.head.find("x-forwarded-for"), std::string::npos);
        const std::string authorization = sent.header("authorization");
        // A SHA-256 digest has 32 bytes, which base64 writes as 44 characters with one '=' at the
        // end.
        EXPECT_EQ(authorization.size(), 44u);
        EXPECT_EQ(authorization.back(), '=');
        EXPECT_EQ(authorization, pythonSignature("analytics-secret", sent.body));
        if (c.packed)
        {
            EXPECT_EQ(sent.header("content-encoding"), "gzip");
            EXPECT_LT(sent.body.size(), c.body.size());
            std::string inflated(c.body.size() * 2, '\0');
            // Goes in as the room in the buffer and comes back as the unpacked length.
            std::uint32_t length = static_cast<std::uint32_t>(inflated.size());
            ASSERT_EQ(gzipDecompress(sent.body.data(), static_cast<std::uint32_t>(sent.body.size()), inflated.data(), length), 0);
            EXPECT_EQ(inflated.substr(0, length), c.body);
        }
        else
        {
            EXPECT_EQ(sent.head.find("content-encoding"), std::string::npos);
            EXPECT_EQ(sent.body, c.body);
        }
    }
}

TEST_F(AnalyticsRequestTest, SameKeyAndBodySignAlikeAndForwardedForIsSentWhenGiven)
{
    // HMAC with SHA-256 has blocks of 64 bytes and hashes a longer key first, a path the shorter
    // key above does not take.
    AnalyticsRequest::setSecretKey(std::string(100, 'k').c_str()); // longer than a block
    sendAndWait(responder.url("/a"), "{\"x\":2}", false, "203.0.113.9");
    sendAndWait(responder.url("/a"), "{\"x\":2}", false, "203.0.113.9");
    const auto requests = responder.requests();
    ASSERT_EQ(requests.size(), 2u);
    const SentRequest first = splitRequest(requests[0]), second = splitRequest(requests[1]);
    // Equal signatures show that nothing which changes between two sends, such as the time, goes
    // into them.
    EXPECT_EQ(first.header("authorization"), second.header("authorization"));
    EXPECT_EQ(first.header("authorization"), pythonSignature(std::string(100, 'k'), "{\"x\":2}"));
    EXPECT_EQ(first.header("x-forwarded-for"), "203.0.113.9");
}

TEST_F(AnalyticsRequestTest, WithoutAKeyTheEmptyKeySigns)
{
    sendAndWait(responder.url("/a"), "{}", false, "");
    EXPECT_EQ(splitRequest(responder.requests().back()).header("authorization"), pythonSignature("", "{}"));
}

TEST_F(AnalyticsRequestTest, AForwardedForTextWithALineBreakIsRefusedWithoutARequest)
{
    // Made before the send so that it catches the message logged during it.
    MessageRecorder recorder;
    const auto [status, text] = sendAndWait(responder.url("/a"), "{}", false, "1.2.3.4\r\nX-Evil: 1");
    // A line break would end the header and start another. The refusal still runs the callback,
    // with status 0, so a waiting caller gets its answer.
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(responder.requests().empty());
    bool logged = false;
    for (const auto& message : recorder.messages())
        logged = logged || (message.level == Platform::LogLevels::Error && message.text.find("X-Forwarded-For") != std::string::npos);
    EXPECT_TRUE(logged);
}
}
}
