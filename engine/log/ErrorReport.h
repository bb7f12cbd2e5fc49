#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>

namespace ZEPH
{
// The engine error report. Only the first report of the process reaches the handler, which the
// client installs before the engine starts; reports before that reach nobody and leave the next
// one free to reach the handler.
//
// handler(text, attachment, attachment length, attachment file name); the attachment and its
// file name are null and the length 0 for a report without attachment.
using ErrorReportHandler = std::function<void(const char* text, const char* attachment,
                                              std::int32_t attachmentLength, const char* attachmentFileName)>;

void setErrorReportHandler(ErrorReportHandler handler);

// Reads a named resource whole (archives included) for reportErrorWithResource; installed by the
// resource layer, which the log cannot reach itself. Answers false when the resource is missing.
using ErrorReportResourceReader = std::function<bool(const char* resourceName, std::string& text)>;
void setErrorReportResourceReader(ErrorReportResourceReader reader);
bool isErrorReported();

void reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportErrorV(const char* attachment, std::int32_t attachmentLength, const char* attachmentFileName,
                  const char* format, va_list args);
// Attaches the text of the file at path.
void reportErrorWithFile(const char* path, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Attaches the text of a named resource, read through the installed resource reader.
void reportErrorWithResource(const char* resourceName, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
}
