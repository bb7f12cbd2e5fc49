#include "engine/download/CURLWrapper.h"

#include "engine/download/ResourceDownloadMCurlHelper.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace ZEPH
{
void CURLWrapper::setPostData(const String& data)
{
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, data.c_str());
}

void CURLWrapper::setHeaders(const std::vector<String>& lines)
{
    for (const String& line : lines)
    {
        if (curl_slist* extended = curl_slist_append(requestHeaders, line.c_str()))
            requestHeaders = extended;
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, requestHeaders);
}

void CURLWrapper::setMemoryWrite(CURLFinishCallback callback, void* user)
{
    userData.wrapper = this;
    userData.user = user;
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, nullptr);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CURLWrapper::writeToMemory);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &userData);
    finish = callback;
}

void CURLWrapper::setFileWrite(const std::string& path, CURLFinishCallback callback, void* user)
{
    setMemoryWrite(callback, user);
    bodyFile = std::make_unique<Platform::HttpBodyFileWriter>(Platform::HttpBodyFile{path});
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CURLWrapper::writeToFile);
}

void CURLWrapper::performGet()
{
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    submit();
}

void CURLWrapper::performCustom(const String& method)
{
    curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    submit();
}

void CURLWrapper::submit()
{
    responseHeaderText.clear();
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CURLWrapper::appendHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &responseHeaderText);
    busy = 1;
    ResourceDownloadMCurlHelper::enqueueOnService(this);
}

void CURLWrapper::applyDefaults()
{
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, TotalTimeoutMilliseconds);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    errorText[0] = '\0';
}

std::size_t CURLWrapper::writeToMemory(char* data, std::size_t size, std::size_t count, void* pair)
{
    auto* userData = static_cast<CURLWrapperUserData*>(pair);
    CURLWrapper* wrapper = userData ? userData->wrapper : nullptr;
    if (wrapper == nullptr || (count != 0 && size > std::numeric_limits<std::size_t>::max() / count))
        return 0;
    const std::size_t bytes = size * count;
    if (bytes > MaxBodyLength - wrapper->length)
        return 0;
    const std::uint32_t needed = wrapper->length + static_cast<std::uint32_t>(bytes);
    if (needed > wrapper->capacity || wrapper->body == nullptr)
    {
        // The first bytes of a body with a declared length take its whole size at once: growing
        // by each arriving block moves a large body thousands of times.
        std::uint32_t newCapacity = needed;
        curl_off_t declared = -1;
        if (wrapper->length == 0 && wrapper->easy != nullptr &&
            curl_easy_getinfo(wrapper->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) == CURLE_OK &&
            declared > static_cast<curl_off_t>(needed) && declared <= static_cast<curl_off_t>(MaxReservedLength))
            newCapacity = static_cast<std::uint32_t>(declared);
        char* grown = static_cast<char*>(std::realloc(wrapper->body, std::size_t(newCapacity) + 1));
        if (grown == nullptr)
            return 0;
        wrapper->body = grown;
        wrapper->capacity = newCapacity;
    }
    std::memcpy(wrapper->body + wrapper->length, data, bytes);
    wrapper->length = needed;
    wrapper->body[needed] = '\0';
    return bytes;
}

std::size_t CURLWrapper::writeToFile(char* data, std::size_t size, std::size_t count, void* pair)
{
    auto* userData = static_cast<CURLWrapperUserData*>(pair);
    CURLWrapper* wrapper = userData ? userData->wrapper : nullptr;
    if (wrapper == nullptr || !wrapper->bodyFile || (count != 0 && size > std::numeric_limits<std::size_t>::max() / count))
        return 0;
    Platform::HttpBodyFileWriter& file = *wrapper->bodyFile;
    if (file.fault() != Platform::HttpBodyFileWriter::Fault::None)
        return 0;
    if (!file.isOpen())
    {
        long status = 0;
        curl_easy_getinfo(wrapper->easy, CURLINFO_RESPONSE_CODE, &status);
        // Only the answer a resource finish keeps is worth the disk.
        if (status != 200)
            return writeToMemory(data, size, count, pair);
        if (!file.open(false))
            return 0;
    }
    const std::size_t bytes = size * count;
    if (bytes > MaxBodyLength - file.written())
        return 0;
    return file.write(data, bytes) ? bytes : 0;
}

std::size_t CURLWrapper::appendHeader(char* data, std::size_t size, std::size_t count, void* headerText)
{
    const std::size_t bytes = size * count;
    static_cast<String*>(headerText)->append(data, bytes);
    return bytes;
}
}
