#pragma once

#include "engine/memory/String.h"
#include "platform/http/HttpBodyFileWriter.h"

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
struct CURLWrapper;

// What every libcurl data option and the finish callback receive: the wrapper and its user's
// pointer.
struct CURLWrapperUserData
{
    CURLWrapper* wrapper = nullptr;
    void* user = nullptr;
};

// Runs on the "CURLM_DOWNLOAD" thread when the transfer is done; kind is always 1.
using CURLFinishCallback = void (*)(CURLWrapperUserData* pair, int kind, CURLcode* result);

// One reusable transfer of the multi-transfer service. A caller takes an idle one from
// ResourceDownloadMCurlHelper::acquireWrapper, sets the URL option on the easy handle, fills in
// the body handling and the finish callback and submits it; after the callback the service
// empties it and hands it out again on a new easy handle, keeping the body buffer's memory (the
// connections stay with the service's multi handle).
struct CURLWrapper
{
    // Bodies stay below 4 GiB: one byte is kept for the terminating zero.
    static constexpr std::uint32_t MaxBodyLength = 0xFFFFFFFEu;
    // A declared body length is taken in one allocation up to this size; beyond it the buffer
    // grows with the bytes that really arrive, so a false length cannot pin memory.
    static constexpr std::uint32_t MaxReservedLength = 256u * 1024 * 1024;
    static constexpr long TotalTimeoutMilliseconds = 60000;

    CURL* easy = nullptr;
    std::uint8_t busy = 0;
    char* body = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t length = 0;
    String name;
    curl_slist* requestHeaders = nullptr;
    CURLWrapperUserData userData;
    CURLFinishCallback finish = nullptr;
    std::uint8_t reserved = 0;
    String responseHeaderText;
    std::map<String, String> responseHeaders;
    // libcurl's own text for the last failure.
    char errorText[CURL_ERROR_SIZE] = {};
    // Where a 200 answer's body goes instead of the body buffer (setFileWrite); null without.
    std::unique_ptr<Platform::HttpBodyFileWriter> bodyFile;

    // A body to send, copied.
    void setPostData(const String& data);
    // Appended to the request headers, which are installed on the handle.
    void setHeaders(const std::vector<String>& lines);
    // The response body goes into the body buffer; finish runs with user in the pair.
    void setMemoryWrite(CURLFinishCallback callback, void* user);
    // A 200 answer's body goes to path + ".part" as it arrives, below 4 GiB and within its disk's
    // room, and reaches path when the finish callback calls bodyFile->finish(); other answers'
    // bodies go into the body buffer. A body not finished by then is dropped.
    void setFileWrite(const std::string& path, CURLFinishCallback callback, void* user);
    void performGet();
    // A method such as "PUT" that expects a response body.
    void performCustom(const String& method);
    // Collects the response headers and queues the transfer.
    void submit();

    // The options every transfer starts from, after creation and after each reset.
    void applyDefaults();

    // The body's write function: appends to the pair's wrapper. Bytes that have no wrapper or
    // would take the body to 4 GiB or past it are refused, which makes libcurl fail the transfer.
    static std::size_t writeToMemory(char* data, std::size_t size, std::size_t count, void* pair);
    static std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* pair);
    static std::size_t appendHeader(char* data, std::size_t size, std::size_t count, void* headerText);

    String bodyText() const { return body ? String(body, length) : String(); }
};
}
