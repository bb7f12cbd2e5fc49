// A test executable of its own: its death test's child caps the size of every file it writes.
#include "tests/platform/http/HttpBodyFileFixture.h"
#include "tests/support/FileSizeLimit.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

namespace Platform
{
namespace
{
using namespace HttpBodyFileTesting;
using HttpBodyFileLimit = HttpBodyFileFixture;

// The size cap holds for a whole process, so the transfer runs in a death test's child and the
// parent stays uncapped.
TEST_F(HttpBodyFileLimit, AWriteTheSystemRefusesMidwayFailsTheTransfer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string body = noise(256 * 1024, 4);
    const auto fetchUnderCap = [&] {
        startWith("head:");
        // The five bytes of "head:" come first, so the 262144 bytes of body end at 262148 of
        // 262149.
        HttpTest::RawHttpResponder responder(
            answer("206 Partial Content", body, "Content-Range: bytes 5-262148/262149\r\n"));
        HttpRequest request;
        request.url = responder.url("/body");
        request.bodyFile = HttpBodyFile{target().string(), 5, true};
        // Set after the starting file is written; the body is four times the cap, so the refusal
        // comes midway.
        TestSupport::capFileSize(64 * 1024);
        const HttpResponse response = HttpClient::perform(request);
        const bool reported =
            response.bBodyFileFailed && response.curlCode == CURLE_WRITE_ERROR && response.status == 0;
        // The child passes its verdict on as the exit code.
        TestSupport::exitChild(reported && readFile(target()) == "head:" ? 0 : 1);
    };
    EXPECT_EXIT(fetchUnderCap(), ::testing::ExitedWithCode(0), "");
}

}
}
