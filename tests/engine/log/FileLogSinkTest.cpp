#include "engine/log/FileLogSink.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <sys/resource.h>

using ZEPH::FileLogSink;

namespace
{
Platform::LogMessage messageOf(const std::string& text)
{
    Platform::LogMessage message;
    message.text = text;
    return message;
}

std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Holds the process's file size limit at bytes (writes past it fail as on a full disk) until
// it goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        m_bSet = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isSet() const { return m_bSet; }

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_bSet = false;
};
}

// A disk that was full (here: a file size limit) and has room again: the lines after the refused
// one are written, not lost for the rest of the session.
TEST(FileLogSink, LinesAfterAWriteTheDiskRefusedAreWrittenOnceThereIsRoom)
{
    std::random_device random;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pelorin-filelog-" + std::to_string(random()) + ".log");
    {
        FileLogSink sink(ZEPH::String(path.string().c_str()), false);
        sink.receiveLogMessage(messageOf("before the disk filled"));
        {
            FileSizeLimit full(std::filesystem::file_size(path));
            ASSERT_TRUE(full.isSet());
            sink.receiveLogMessage(messageOf("refused " + std::string(8192, 'x')));
        }
        sink.receiveLogMessage(messageOf("after there was room again"));
    }
    const std::string content = contentOf(path);
    std::filesystem::remove(path);
    EXPECT_NE(content.find("before the disk filled"), std::string::npos);
    EXPECT_NE(content.find("after there was room again"), std::string::npos) << content.substr(0, 400);
}
