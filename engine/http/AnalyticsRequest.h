#pragma once

#include "engine/memory/String.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpTransferThread.h"

#include <functional>
#include <string>

namespace ZEPH
{
// The analytics collector's transport: a POST of the scripts' event JSON, gzip-packed when asked
// and when packing makes it fit zlib's bound, signed with an "Authorization" header holding the
// Base64 of the body's HMAC-SHA256 under the process-wide secret key.
class AnalyticsRequest
{
public:
    // Runs on the transfer thread after the transfer: the status (0 when no answer came), the body.
    using Callback = std::function<void(int status, const std::string& body)>;

    static constexpr int TimeoutMs = 6000;

    // Main thread. Empty at start; the key's bytes as given (HMAC itself digests keys longer
    // than a block).
    static void setSecretKey(const String& key);
    static String secretKey();

    // Main thread: builds the request with the current key and starts it at once.
    static Platform::TaskFuture send(Callback callback, const String& url, const String& body, bool gzip,
                                     const String& forwardedFor,
                                     Platform::HttpTransferThread& transfers = Platform::HttpTransferThread::shared());

    // The request as send starts it.
    static Platform::HttpRequest build(const String& url, const String& body, bool gzip, const String& forwardedFor);
    // Base64 (standard alphabet, "=" padded) of HMAC-SHA256 of the bytes: 44 characters.
    static std::string signature(const std::string& key, const std::string& bytes);
};
}
