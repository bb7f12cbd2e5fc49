/*
 * Checks what an error report hands to the installed handler: the formatted text, an optional
 * attachment with its length, and a file name. The reporting state belongs to the whole process
 * and only the first handled report gets through, so the bodies run in fresh processes. There
 * recordReport() stores each call in g_reports, and the assertions read it afterwards.
 */
#include "engine/log/ErrorReport.h"

#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
// A copy of one handler call. hasAttachment keeps a null attachment apart from an empty one, which
// look the same in the string.
struct Report
{
    std::string text;
    bool hasAttachment = false;
    std::string attachment;
    std::int32_t length = -1;
    std::string fileName;
};

std::mutex g_reportsMutex;
std::vector<Report> g_reports;

void recordReport(const char* text, const char* attachment, std::int32_t length, const char* fileName)
{
    // The handler can be called from either racing thread, so the list is locked while it grows.
    std::lock_guard lock(g_reportsMutex);
    Report report;
    report.text = text;
    report.hasAttachment = attachment != nullptr;
    // Copied by the given length, so the text need not end in a zero byte, and a null pointer is
    // never read.
    report.attachment = attachment != nullptr ? std::string(attachment, static_cast<std::size_t>(length)) : "";
    report.length = length;
    report.fileName = fileName != nullptr ? fileName : "<null>";
    g_reports.push_back(report);
}

void onlyTheFirstOfTwoRacingReportsReachesTheHandler()
{
    // With no handler installed the report does not use up the single chance, so isErrorReported()
    // stays false and a later report can still get through.
    reportError("before any handler %d", 1);
    EXPECT_FALSE(isErrorReported());

    setErrorReportHandler(&recordReport);
    std::atomic<int> ready{0};
    auto reporter = [&ready](int id) {
        ++ready;
        // Each thread waits here until both have started, which brings the two calls close enough
        // together to race.
        while (ready.load() < 2)
        {
        }
        reportError("report from thread %d", id);
    };
    std::thread first(reporter, 1);
    std::thread second(reporter, 2);
    first.join();
    second.join();
    reportError("a later report");

    // Read without the lock, since both threads have been joined. Either may win, so the next
    // check accepts both texts.
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_TRUE(g_reports[0].text == "report from thread 1" || g_reports[0].text == "report from thread 2")
        << g_reports[0].text;
    EXPECT_FALSE(g_reports[0].hasAttachment);
    EXPECT_EQ(g_reports[0].length, 0);
    EXPECT_EQ(g_reports[0].fileName, "<null>");
    EXPECT_TRUE(isErrorReported());
}

// The first report of a process is the only one that counts, so every case that needs it runs
// in a process of its own.
TEST(ErrorReport, OnlyTheFirstReportReachesTheHandlerEvenWhenTwoThreadsRace)
{
    EXPECT_IN_FRESH_PROCESS(onlyTheFirstOfTwoRacingReportsReachesTheHandler());
}

// 5000 characters go in and the first 4094 come out; the rest is dropped without an error.
TEST(ErrorReport, LongTextIsCutAt4094Characters)
{
    EXPECT_IN_FRESH_PROCESS({
        setErrorReportHandler(&recordReport);
        const std::string text(5000, 'e');
        reportError("%s", text.c_str());
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_EQ(g_reports[0].text, std::string(4094, 'e'));
    });
}

TEST(ErrorReport, FileReportAttachesTheFileTextAndItsName)
{
    // The file is written before the fresh process starts and removed after it ends, so it exists
    // for the whole report. The attachment's 15 bytes are 14 characters and the line feed.
    const std::string path = ::testing::TempDir() + "ErrorReportTest_shader.vert";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << "void main() {}\n";
    }
    EXPECT_IN_FRESH_PROCESS({
        setErrorReportHandler(&recordReport);
        reportErrorWithFile(path.c_str(), "compile failed: %s", "line 1");
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_EQ(g_reports[0].text, "compile failed: line 1");
        EXPECT_EQ(g_reports[0].attachment, "void main() {}\n");
        EXPECT_EQ(g_reports[0].length, 15);
        EXPECT_EQ(g_reports[0].fileName, "ErrorReportTest_shader.vert");
    });
    std::remove(path.c_str());
}

// The reader gets the resource name unchanged, while the reported file name is what follows the
// last separator. The name mixes a backslash and a slash so that both must count as separators.
TEST(ErrorReport, ResourceReportAttachesWhatTheReaderGives)
{
    EXPECT_IN_FRESH_PROCESS({
        setErrorReportHandler(&recordReport);
        setErrorReportResourceReader([](const char* name, std::string& text) {
            text = std::string("content of ") + name;
            return true;
        });
        reportErrorWithResource("Media\\models/box.mesh", "bad mesh %d", 3);
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_EQ(g_reports[0].text, "bad mesh 3");
        EXPECT_EQ(g_reports[0].attachment, "content of Media\\models/box.mesh");
        EXPECT_EQ(g_reports[0].fileName, "box.mesh");
    });
}

TEST(ErrorReport, MissingResourceGivesAnEmptyAttachment)
{
    EXPECT_IN_FRESH_PROCESS({
        setErrorReportHandler(&recordReport);
        setErrorReportResourceReader([](const char*, std::string& text) {
            // Text left behind by a reader that returns false must be discarded. The handler then
            // gets a non-null attachment of length 0, unlike the null of a plain reportError().
            text = "partial";
            return false;
        });
        reportErrorWithResource("Media\\gone.mesh", "missing");
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_TRUE(g_reports[0].hasAttachment);
        EXPECT_EQ(g_reports[0].attachment, "");
        EXPECT_EQ(g_reports[0].length, 0);
        EXPECT_EQ(g_reports[0].fileName, "gone.mesh");
    });
}
}
}
