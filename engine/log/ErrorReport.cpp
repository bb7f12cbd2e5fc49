/*
 * Formats an error report, with an optional attachment, and passes it to the installed handler
 * once per process. The variadic functions gather the attachment and end in reportErrorV, which
 * alone sets the reported flag and calls the handler. The handler and the reader are plain objects
 * without a lock, so they must be installed before other threads can report.
 */
#include "engine/log/ErrorReport.h"

#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace ZEPH
{
namespace
{
constexpr std::size_t ReportBufferSize = 4096;
constexpr std::size_t ReportCapacity = ReportBufferSize - 1; // at most 4094 characters

// Reached through functions, so that a handler installed during static initialisation stays.
ErrorReportHandler& handler()
{
    static ErrorReportHandler installed;
    return installed;
}

ErrorReportResourceReader& resourceReader()
{
    static ErrorReportResourceReader installed;
    return installed;
}

std::atomic<bool> g_bReported{false};

bool canReport() { return handler() && !g_bReported.load(); }

// Backslashes become slashes first, so that the last path part is also found in Windows paths. An
// empty attachment still arrives as a non-null pointer with length 0 and a file name.
void reportWithAttachment(const std::string& attachment, const char* path, const char* format, va_list args)
{
    const String fileName = PathUtil::GetNameAfterLastSlash(StringUtil::ReplaceChar(path != nullptr ? path : "", '\\', '/'));
    reportErrorV(attachment.c_str(), static_cast<std::int32_t>(attachment.size()), fileName.c_str(), format, args);
}
}

void setErrorReportHandler(ErrorReportHandler newHandler) { handler() = std::move(newHandler); }

void setErrorReportResourceReader(ErrorReportResourceReader reader) { resourceReader() = std::move(reader); }

bool isErrorReported() { return g_bReported.load(); }

void reportError(const char* format, ...)
{
    if (!canReport())
        return;
    va_list args;
    va_start(args, format);
    reportErrorV(nullptr, 0, nullptr, format, args);
    va_end(args);
}

void reportErrorV(const char* attachment, std::int32_t attachmentLength, const char* attachmentFileName,
                  const char* format, va_list args)
{
    if (!canReport())
        return;
    char text[ReportBufferSize] = {};
    std::vsnprintf(text, ReportCapacity, format, args);
    // Two threads can both pass canReport; the exchange lets just one go on. The flag is set
    // before the handler runs, so an error reported from inside the handler returns at once
    // instead of recursing.
    if (g_bReported.exchange(true))
        return; // another thread's report came first
    // The text lives on this stack frame, so a handler that keeps it must copy it.
    handler()(text, attachment, attachmentLength, attachmentFileName);
}

void reportErrorWithFile(const char* path, const char* format, ...)
{
    // Tested before the file is read, so that later reports cost no disk access.
    if (!canReport())
        return;
    std::ifstream file(path != nullptr ? path : "", std::ios::binary);
    const std::string attachment((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    va_list args;
    va_start(args, format);
    reportWithAttachment(attachment, path, format, args);
    va_end(args);
}

void reportErrorWithResource(const char* resourceName, const char* format, ...)
{
    if (!canReport())
        return;
    std::string attachment;
    const ErrorReportResourceReader& reader = resourceReader();
    // A reader that fails may have left part of the text behind; the report then goes out with an
    // empty attachment.
    if (!reader || !reader(resourceName != nullptr ? resourceName : "", attachment))
        attachment.clear();
    va_list args;
    va_start(args, format);
    reportWithAttachment(attachment, resourceName, format, args);
    va_end(args);
}
}
