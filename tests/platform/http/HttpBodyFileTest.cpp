/*
 * Checks what a transfer into a file leaves behind: the new content when it succeeds, the old
 * content when it is refused, too long or cancelled, and a partial body just when the caller asked
 * for it. Most tests walk a table of raw answers, each starting from a known file and served by a
 * local responder. They compare the response's codes with the state of the file and expect no
 * temporary to remain. The last test drives the writer directly, with a fake measure of the disk's
 * room.
 */
#include "platform/http/HttpBodyFileWriter.h"

#include "tests/platform/http/HttpBodyFileFixture.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace Platform
{
namespace
{
using namespace HttpBodyFileTesting;
using HttpBodyFileTest = HttpBodyFileFixture;

TEST_F(HttpBodyFileTest, ASuccessfulAnswerLandsInTheFileByteExactWithoutAnInMemoryBody)
{
    // Past the bytes after which the disk's room is looked at again.
    const std::string big = noise(std::size_t(HttpBodyFileWriter::kRoomLookEveryBytes) + 300000, 1);
    struct Case
    {
        const char* what;
        const char* before;
        std::string rawAnswer;
        std::int64_t continueAt;
        std::string expected;
    };
    // The starting text "head:" is five bytes, so continuing at 5 means continuing at the file's
    // end. A 200 means the server ignored the range and sent the whole body, so the old bytes must
    // go.
    const Case cases[] = {
        {"a new file", nullptr, answer("200 OK", big), -1, big},
        {"over an older file", "older bytes", answer("200 OK", big), -1, big},
        {"a 206 from the file's end continues it", "head:",
         answer("206 Partial Content", "tail", "Content-Range: bytes 5-8/9\r\n"), 5, "head:tail"},
        {"a 200 to a ranged request replaces the file", "head:", answer("200 OK", big), 5, big},
        {"an empty 200 empties the file", "older bytes", answer("200 OK", ""), -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        startWith(c.before);
        const HttpResponse response = fetch(c.rawAnswer, c.continueAt);
        EXPECT_EQ(response.curlCode, CURLE_OK) << response.curlMessage;
        EXPECT_FALSE(response.bBodyFileFailed);
        EXPECT_TRUE(response.body.empty());
        // Compared inside EXPECT_TRUE so that a mismatch does not print the large body.
        EXPECT_TRUE(readFile(target()) == c.expected);
        EXPECT_FALSE(fs::exists(temporary()));
        // A range is asked for just when continuing; with -1 the request must carry no such
        // header.
        const bool ranged = m_strLastRequest.find("\r\nRange: bytes=5-\r\n") != std::string::npos;
        EXPECT_EQ(ranged, c.continueAt == 5) << m_strLastRequest;
    }
}

// An answer that does not suit the file must not touch it. A complete 404 is an ordinary response
// with its body in memory, while a 206 whose range does not start at 5 is stopped as a range
// error, since appending it would corrupt the file.
TEST_F(HttpBodyFileTest, AnswersThatDoNotTakeTheFileLeaveItAsItWas)
{
    struct Case
    {
        const char* what;
        std::string rawAnswer;
        // The two fields divide the code between them: a complete answer fills status, and one
        // stopped early leaves that 0 and puts its code in brokenOffStatus.
        long status;
        long brokenOffStatus;
        int curlCode;
        std::string body;
    };
    const Case cases[] = {
        {"an error keeps its body in memory", answer("404 Not Found", "no such file"), 404, 0, CURLE_OK,
         "no such file"},
        {"a 206 from elsewhere ends before it writes",
         answer("206 Partial Content", "elsewhere", "Content-Range: bytes 0-8/9\r\n"), 0, 206, CURLE_RANGE_ERROR, ""},
        {"a 206 without a range ends before it writes", answer("206 Partial Content", "tail"), 0, 206,
         CURLE_RANGE_ERROR, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        startWith("head:");
        const HttpResponse response = fetch(c.rawAnswer, 5);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.brokenOffStatus, c.brokenOffStatus);
        EXPECT_EQ(response.curlCode, c.curlCode);
        EXPECT_EQ(response.body, c.body);
        EXPECT_FALSE(response.bBodyFileFailed);
        EXPECT_EQ(readFile(target()), "head:");
        EXPECT_FALSE(fs::exists(temporary()));
    }
}

TEST_F(HttpBodyFileTest, ARedirectsBodyStaysOutOfTheFile)
{
    // The landing server comes first because its address goes into the redirect's Location header.
    HttpTest::RawHttpResponder landing(answer("200 OK", "landed"));
    HttpTest::RawHttpResponder redirect(answer("302 Found", "moved", "Location: " + landing.url("/here") + "\r\n"));
    startWith(nullptr);
    HttpRequest request;
    request.url = redirect.url("/there");
    request.bodyFile.path = target().string();
    const HttpResponse response = HttpClient::perform(request);
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.empty());
    // Had the redirect's own body been written too, "moved" would show up here.
    EXPECT_EQ(readFile(target()), "landed");
}

TEST_F(HttpBodyFileTest, ATransferThatBreaksOffKeepsWhatArrivedOnlyWhenAskedAndACancelledOneNever)
{
    // Ten bytes that follow the five of "head:". The broken answers announce ten and send three.
    const std::string range = "Content-Range: bytes 5-14/15\r\n";
    struct Case
    {
        const char* what;
        std::string rawAnswer;
        std::int64_t continueAt;
        bool keep;
        bool cancel;
        std::string expected;
    };
    // The cancelled cases are complete answers with keep set, so cancelling has to win over
    // keeping. A dropped replacement brings back the old file, where a kept one leaves just the
    // three bytes that arrived.
    const Case cases[] = {
        {"continued, kept", brokenOff("206 Partial Content", "abc", 10, range), 5, true, false, "head:abc"},
        {"continued, dropped", brokenOff("206 Partial Content", "abc", 10, range), 5, false, false, "head:"},
        {"replaced, kept", brokenOff("200 OK", "abc", 10), -1, true, false, "abc"},
        {"replaced, dropped", brokenOff("200 OK", "abc", 10), -1, false, false, "head:"},
        {"continued, cancelled", answer("206 Partial Content", "0123456789", range), 5, true, true, "head:"},
        {"replaced, cancelled", answer("200 OK", "0123456789"), -1, true, true, "head:"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        startWith("head:");
        HttpTest::RawHttpResponder responder(c.rawAnswer);
        HttpRequest request;
        request.url = responder.url("/body");
        request.bodyFile = HttpBodyFile{target().string(), c.continueAt, c.keep};
        if (c.cancel)
            request.progress = [](std::int64_t, std::int64_t received, std::int64_t, std::int64_t) {
                // A non-zero return aborts the transfer. Waiting for received bytes makes sure the
                // cancel comes after the body has begun.
                return received > 0 ? 1 : 0;
            };
        const HttpResponse response = HttpClient::perform(request);
        EXPECT_EQ(response.status, 0);
        EXPECT_NE(response.brokenOffStatus, 0);
        // The curl code tells a caller's cancel from a connection that closed too soon, though
        // both leave status at 0.
        EXPECT_EQ(response.curlCode, c.cancel ? CURLE_ABORTED_BY_CALLBACK : CURLE_PARTIAL_FILE);
        EXPECT_FALSE(response.bBodyFileFailed);
        EXPECT_EQ(readFile(target()), c.expected);
        EXPECT_FALSE(fs::exists(temporary()));
    }
}

TEST_F(HttpBodyFileTest, ABodyPastItsBoundIsAbortedLoggedAndLeavesTheFileAsItWas)
{
    const std::string body = noise(3000, 2);
    struct Case
    {
        const char* what;
        const char* before;
        std::string rawAnswer;
        std::int64_t continueAt;
    };
    // Each body is 3000 bytes against a bound of 100, in the file or in memory. When continuing,
    // the range ends at 5 + 3000 - 1 = 3004 of 3005.
    const Case cases[] = {
        {"replacing", "head:", answer("200 OK", body), -1},
        {"replacing what is not there", nullptr, answer("200 OK", body), -1},
        {"continuing", "head:", answer("206 Partial Content", body, "Content-Range: bytes 5-3004/3005\r\n"), 5},
        {"an error's body in memory", "head:", answer("500 Oops", body), 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        startWith(c.before);
        ::testing::internal::CaptureStderr();
        // Keeping is asked for, yet a body past its bound must leave nothing of itself behind.
        const HttpResponse response = fetch(c.rawAnswer, c.continueAt, true, 100);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(response.curlCode, CURLE_FILESIZE_EXCEEDED);
        EXPECT_EQ(response.status, 0);
        // Unlike a broken connection, a body past its bound does not report the answer's code here
        // either.
        EXPECT_EQ(response.brokenOffStatus, 0);
        EXPECT_TRUE(response.body.empty());
        EXPECT_NE(log.find("bound of 100 bytes"), std::string::npos) << log;
        // The fetched address carries "token=secret", so this shows the query is left out of the
        // logged line.
        EXPECT_EQ(log.find("secret"), std::string::npos) << log;
        // A file that was absent before must still be absent, and not be left empty.
        EXPECT_EQ(fs::exists(target()), c.before != nullptr);
        if (c.before != nullptr)
        {
            EXPECT_EQ(readFile(target()), c.before);
        }
        EXPECT_FALSE(fs::exists(temporary()));
    }
}

TEST_F(HttpBodyFileTest, AFileThatCannotBeWrittenFailsTheTransferAndIsLogged)
{
    const std::string body = noise(5000, 3);
    struct Case
    {
        const char* what;
        std::string rawAnswer;
        std::int64_t continueAt;
        bool inMissingFolder;
        bool removeFolderWhileArriving;
    };
    // In the last case the answer is in order, a 206 that starts at the requested byte 50. The
    // file holds five bytes, so writing there would leave a gap, and the transfer has to fail.
    const Case cases[] = {
        {"its folder is missing", answer("200 OK", body), -1, true, false},
        {"its folder goes while the body arrives", answer("200 OK", body), -1, false, true},
        {"it shrank below where it continues",
         answer("206 Partial Content", body, "Content-Range: bytes 50-5049/5050\r\n"), 50, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One case deletes the folder, so it is made again before each case writes its starting
        // file.
        fs::create_directories(m_folder);
        startWith("head:");
        HttpTest::RawHttpResponder responder(c.rawAnswer);
        HttpRequest request;
        request.url = responder.url("/body");
        request.bodyFile =
            HttpBodyFile{(c.inMissingFolder ? m_folder / "missing" / "body.bin" : target()).string(), c.continueAt, true};
        if (c.removeFolderWhileArriving)
        {
            // Returning 0 lets the transfer go on, so the failure has to come from the writer and
            // not from a cancel. Further calls do no harm, as remove_all accepts a path that is
            // already gone.
            request.progress = [this](std::int64_t, std::int64_t received, std::int64_t, std::int64_t) {
                if (received > 0)
                    fs::remove_all(m_folder);
                return 0;
            };
        }
        ::testing::internal::CaptureStderr();
        const HttpResponse response = HttpClient::perform(request);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(response.bBodyFileFailed);
        EXPECT_EQ(response.curlCode, CURLE_WRITE_ERROR);
        EXPECT_EQ(response.status, 0);
        EXPECT_TRUE(response.body.empty());
        EXPECT_NE(log.find("cannot write"), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(temporary()));
        // When the folder was removed the old file went with it, and there is nothing to compare.
        if (!c.removeFolderWhileArriving)
        {
            EXPECT_EQ(readFile(target()), "head:");
        }
    }
}

// The room the fake disk reports, looked at by the writer under test.
std::uint64_t g_nFakeRoom = 0;
int g_nRoomLooks = 0;
// Ignores the path and counts the call, so the test can check how often the writer asks. The two
// globals carry its state, and each case sets them anew.
std::uint64_t fakeRoom(std::string_view)
{
    ++g_nRoomLooks;
    return g_nFakeRoom;
}

// Feeds the writer 1 MiB chunks while the reported room shrinks by 6 MiB after each one: 20, 14,
// 8, 2 and then 0. The writer does not ask before every chunk, so it goes on until its next look
// and must then stop with NoRoom and restore the file.
TEST_F(HttpBodyFileTest, TheDisksRoomIsLookedAtAsTheBodyArrives)
{
    const std::string chunk = noise(1 << 20, 5);
    struct Case
    {
        const char* what;
        bool continues;
    };
    for (const Case& c : {Case{"replacing", false}, Case{"continuing", true}})
    {
        SCOPED_TRACE(c.what);
        startWith("head:");
        // Keeping is on in both cases, but running out of room must still give the old file back.
        HttpBodyFileWriter writer(HttpBodyFile{target().string(), 5, true}, &fakeRoom);
        g_nFakeRoom = std::uint64_t(20) << 20;
        g_nRoomLooks = 0;
        ASSERT_TRUE(writer.open(c.continues));
        int written = 0;
        // The limit of twelve ends the loop if the writer fails to refuse a chunk.
        while (written < 12 && writer.write(chunk.data(), chunk.size()))
        {
            ++written;
            // The disk fills from elsewhere while the body arrives.
            g_nFakeRoom = g_nFakeRoom > (std::uint64_t(6) << 20) ? g_nFakeRoom - (std::uint64_t(6) << 20) : 0;
        }
        // Looked at by the first chunk and after every kRoomLookEveryBytes: the second look finds
        // the disk short of the next chunk.
        EXPECT_EQ(written, static_cast<int>(HttpBodyFileWriter::kRoomLookEveryBytes >> 20) + 1);
        EXPECT_EQ(g_nRoomLooks, 2);
        EXPECT_EQ(writer.fault(), HttpBodyFileWriter::Fault::NoRoom);
        // The writer has closed itself on the fault, without a call from the test.
        EXPECT_FALSE(writer.isOpen());
        EXPECT_EQ(readFile(target()), "head:");
        EXPECT_FALSE(fs::exists(temporary()));
    }
}
}
}
