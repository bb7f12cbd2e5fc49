/*
 * Gives the body-file tests a folder of their own, raw HTTP answers and a transfer in one call. A
 * test sets the file's first state with startWith, fetches an answer from a local responder and
 * then looks at the response, the target and the temporary beside it. The answers are plain text
 * built here, so a test can announce a length or range that does not match what is sent.
 */
#pragma once

#include "platform/http/HttpClient.h"

#include "tests/platform/http/LocalHttpServers.h"
#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace Platform
{
namespace HttpBodyFileTesting
{
namespace fs = std::filesystem;

// The same seed gives the same bytes on each run, so a failure can be repeated.
inline std::string noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (std::size_t at = 0; at < size; at += 4)
    {
        const std::uint32_t word = random();
        // The last word is cut to what is left: a size of 5 takes four bytes and then one.
        std::memcpy(bytes.data() + at, &word, std::min<std::size_t>(4, size - at));
    }
    return bytes;
}

// Each extra header must bring its own "\r\n", because the line end added after them is the blank
// line that ends the headers.
inline std::string answer(const std::string& statusLine, const std::string& body, const std::string& extraHeaders = "")
{
    return "HTTP/1.1 " + statusLine + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
           "\r\n" + body;
}

// An answer that announces length bytes, sends the first bytes of body and then closes.
inline std::string brokenOff(const std::string& statusLine, const std::string& body, std::size_t length,
                      const std::string& extraHeaders = "")
{
    return "HTTP/1.1 " + statusLine + "\r\nContent-Length: " + std::to_string(length) + "\r\n" + extraHeaders +
           "\r\n" + body;
}

// Opening at the end makes tellg the file's size. A missing file reads as an empty string, so a
// test that must tell the two apart also asks whether the file exists.
inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of the test's own holding the body file, and transfers into it from a local responder.
class HttpBodyFileFixture : public ::testing::Test
{
protected:
    // Process id and test name keep the folder apart from those of tests running at the same time.
    HttpBodyFileFixture()
        : m_folder(fs::temp_directory_path() / ("pelorin-body-file-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::create_directories(m_folder);
        TestSupport::registerTempFolder(m_folder);
    }
    ~HttpBodyFileFixture() override { TestSupport::removeTempFolder(m_folder); }

    fs::path target() const { return m_folder / "body.bin"; }
    fs::path temporary() const { return m_folder / "body.bin.part"; }

    // The file as the case starts: absent when before is null.
    void startWith(const char* before) const
    {
        fs::remove(target());
        if (before != nullptr)
            writeFile(target(), before);
    }

    // A continueAt of -1 asks for the whole body. The token in the address lets a test check that
    // the query stays out of the log.
    HttpResponse fetch(const std::string& rawAnswer, std::int64_t continueAt, bool keepEndedEarly = false,
                       std::uint64_t bound = HttpRequest::DefaultMaxBodyBytes)
    {
        HttpTest::RawHttpResponder responder(rawAnswer);
        HttpRequest request;
        request.url = responder.url("/body?token=secret");
        request.bodyFile = HttpBodyFile{target().string(), continueAt, keepEndedEarly};
        request.maxBodyBytes = bound;
        HttpResponse response = HttpClient::perform(request);
        // If no request arrived, m_strLastRequest keeps its earlier value.
        if (responder.waitForRequests(1))
            m_strLastRequest = responder.requests().front();
        return response;
    }

    fs::path m_folder;
    std::string m_strLastRequest;
};
}
}
