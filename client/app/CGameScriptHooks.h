#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <functional>

namespace GameClient
{
// The error report's post: the address, the body's fields (a JSON object of texts) and the
// attached file (bytes, length, name).
using ErrorReportPost = std::function<void(const ZEPH::String& url, const ZEPH::String& fields, const char* data,
                                           std::int32_t dataLength, const ZEPH::String& fileName)>;

// The file transfer's upload and template download as the application starts them. Unset:
// GameClient::FileTransfer and GameClient::TemplateManager.
struct FileTransferCalls
{
    // The upload: local file, address, name, mode; then the upload state and the start.
    std::function<void(const ZEPH::String& localFile, const ZEPH::String& url, const ZEPH::String& name,
                       std::int32_t mode)> setUploadParams;
    std::function<void(std::int32_t state)> setUploadState;
    std::function<void(std::function<void(float progress, float speed)> onProgress,
                       std::function<void(bool success)> onFinished)> startUpload;
    // The template download: stores both and answers the downloader's start result.
    std::function<bool(const ZEPH::String& url, const ZEPH::String& path)> downTemplate;
};

// What the script interface of the application object calls outside the application; unset
// entries take the defaults named beside them.
struct CGameScriptHooks
{
    // Unset: the client HTTP layer's asynchronous error report.
    ErrorReportPost postErrorReport;
    // The client network's send interval. Unset: nothing.
    std::function<void(std::int32_t milliseconds)> setSendFrameTime;
    // Installs the console's Ctrl+C handler. Unset: ConsoleStop::install.
    std::function<void()> installConsoleHandler;
    FileTransferCalls fileTransfer;
};
}
