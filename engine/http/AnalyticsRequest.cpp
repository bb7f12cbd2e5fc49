/*
 * Turns an event body into a signed JSON POST and hands it to the transfer thread. send runs build
 * on the calling thread; build settles the body first, packed or plain, and signs exactly those
 * bytes. The key is the one piece of state that outlives a request, so setSecretKey has to run
 * before the build that is to use it. A request already built keeps its signature when the key
 * changes.
 */
#include "engine/http/AnalyticsRequest.h"

#include "engine/compress/Gzip.h"
#include "engine/log/Log.h"
#include "engine/util/Base64.h"
#include "platform/http/HttpTransferThread.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <mutex>
#include <utility>
#include <vector>

namespace ZEPH
{
namespace
{
std::mutex g_analyticsKeyLock;
String g_analyticsSecretKey;

// The packed body when it fits zlib's bound for the input, else nothing.
bool gzipAnalyticsBody(const String& body, std::string& packed)
{
    // An empty body is sent plain, without a Content-Encoding header.
    if (body.empty())
        return false;
    std::vector<unsigned char> buffer(compressBound(static_cast<uLong>(body.size())));
    // Goes in as the buffer's capacity; the assign below relies on the call having replaced it
    // with the packed size.
    std::uint32_t length = static_cast<std::uint32_t>(buffer.size());
    if (gzipCompress(body.data(), static_cast<std::uint32_t>(body.size()), buffer.data(), length) != 0)
        return false;
    packed.assign(reinterpret_cast<const char*>(buffer.data()), length);
    return true;
}
}

void AnalyticsRequest::setSecretKey(const String& key)
{
    std::lock_guard<std::mutex> guard(g_analyticsKeyLock);
    g_analyticsSecretKey = key;
}

String AnalyticsRequest::secretKey()
{
    std::lock_guard<std::mutex> guard(g_analyticsKeyLock);
    // The copy is made while the guard is still held, so the caller's string is unaffected by a
    // later setSecretKey.
    return g_analyticsSecretKey;
}

std::string AnalyticsRequest::signature(const std::string& key, const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    static const unsigned char kNoKey = 0;
    // OpenSSL can take a null key pointer as "no key given" rather than as a key of length 0, so
    // an empty key gets a real address too.
    const void* keyBytes = key.empty() ? &kNoKey : static_cast<const void*>(key.data());
    if (HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
             bytes.size(), digest, &digestLength) == nullptr)
        return std::string();
    // SHA-256 fills 32 of the buffer's bytes; Base64 turns each started group of 3 into 4
    // characters, so 11 groups give 44.
    return base64Encode(digest, digestLength);
}

Platform::HttpRequest AnalyticsRequest::build(const String& url, const String& body, bool gzip,
                                              const String& forwardedFor)
{
    Platform::HttpRequest request;
    request.method = Platform::HttpMethod::Post;
    request.url.assign(url.data(), url.size());
    request.timeout = std::chrono::milliseconds(TimeoutMs);
    request.headers.set("Content-Type", "application/json");
    std::string packed;
    // When packing fails, the plain body goes out and the encoding header stays unset, so header
    // and body agree.
    if (gzip && gzipAnalyticsBody(body, packed))
    {
        request.body = std::move(packed);
        request.headers.set("Content-Encoding", "gzip");
    }
    else
        request.body.assign(body.data(), body.size());
    // The layer refuses a request whose header holds a line break; the log says which one.
    if (!Platform::HttpHeaders::isSafeValue(std::string_view(forwardedFor.data(), forwardedFor.size())))
        ZEPH_LOG_ERROR("AnalyticsRequest::send: refused X-Forwarded-For holding a line break: %s",
                       Platform::HttpUrl::redacted(std::string_view(url.data(), url.size())).c_str());
    if (!forwardedFor.empty())
        request.headers.set("X-Forwarded-For", std::string_view(forwardedFor.data(), forwardedFor.size()));
    const String key = secretKey();
    // Must follow the last change to the body: with gzip the signature covers the packed bytes,
    // not the JSON.
    request.headers.set("Authorization", signature(std::string(key.data(), key.size()), request.body));
    return request;
}

Platform::TaskFuture AnalyticsRequest::send(Callback callback, const String& url, const String& body, bool gzip,
                                            const String& forwardedFor, Platform::HttpTransferThread& transfers)
{
    return transfers.start(
        build(url, body, gzip, forwardedFor),
        [callback = std::move(callback)](Platform::HttpResponse&& response) {
            // An empty callback is allowed; the response is then dropped.
            if (callback)
                callback(static_cast<int>(response.status), response.body);
        });
}
}
