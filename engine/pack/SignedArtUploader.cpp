/*
 * Uploads a packing job's art files to object storage through signed addresses and reports each
 * file's outcome to ResourceMD5Maker. The batch path gathers one record per distinct MD5, has the
 * records signed in blocks, then starts an asynchronous existence check for the signed ones; a
 * check that does not answer 200 turns into a PUT from within its finish callback. The callbacks
 * run on the download thread and share the records and one counter with the packing thread, which
 * blocks until the counter is back at 0 and only then reads the results. The single-file path does
 * the same steps one after another with blocking requests.
 */
#include "engine/pack/SignedArtUploader.h"

#include "engine/download/ResourceDownloadMCurlHelper.h"
#include "engine/log/Log.h"
#include "engine/pack/ResourceMD5Maker.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/util/StringUtil.h"
#include "platform/http/HttpClient.h"

#include "rapidjson/document.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace ZEPH
{
namespace
{
long responseCodeOf(const CURLWrapper* wrapper)
{
    // Stays 0 when there is no handle or no response was received, so a transfer that got no
    // answer fails the callers' comparison with 200.
    long status = 0;
    if (wrapper != nullptr && wrapper->easy != nullptr)
        curl_easy_getinfo(wrapper->easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// A string member, or null.
const rapidjson::Value* stringMember(const rapidjson::Value& object, const char* name)
{
    // FindMember needs a JSON object, so callers check IsObject() before they come here.
    const auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsString() ? &found->value : nullptr;
}

String stringOf(const rapidjson::Value& value)
{
    // The explicit length keeps a text with an embedded zero character whole.
    return String(value.GetString(), value.GetStringLength());
}

// The request that batch and single signing have in common; signBatch adds its own headers to it,
// while uploadFileSync sends it as it is.
Platform::HttpRequest signingRequest(const String& body)
{
    Platform::HttpRequest request;
    request.method = Platform::HttpMethod::Post;
    request.url = std::string(ResourceMD5Maker::getSignUrl().c_str());
    request.body = std::string(body.c_str(), body.size());
    request.headers.set("Content-Type", "application/json");
    request.connectTimeout = std::chrono::milliseconds(SignedArtUploader::kConnectTimeoutMs);
    request.timeout = std::chrono::milliseconds(SignedArtUploader::kTotalTimeoutMs);
    return request;
}

// Starts one transfer of the multi-transfer service for the record; false when none is free.
bool startArtTransfer(UploadResInfo* info, const String& url, CURLFinishCallback finish, const String* body)
{
    // On false no callback will ever run for the record, so the caller has to take back the count
    // it holds for this transfer.
    CURLWrapper* wrapper = ResourceDownloadMCurlHelper::acquireWrapper();
    if (wrapper == nullptr)
        return false;
    curl_easy_setopt(wrapper->easy, CURLOPT_URL, url.c_str());
    wrapper->setMemoryWrite(finish, info);
    // A null body means the existence check, a plain GET; a body, even an empty one, means the
    // upload.
    if (body == nullptr)
    {
        wrapper->performGet();
        return true;
    }
    wrapper->setPostData(*body);
    wrapper->setHeaders({"Content-Type:multipart/form-data"});
    wrapper->performCustom("PUT");
    return true;
}

String relativePathInGame(const String& fullPath)
{
    const String gameDir = ResourceMD5Maker::getGameDir();
    // Cuts off as many characters as the game folder has, without comparing them: with "D:/g/" (5
    // characters), "D:/g/art/a.png" becomes "art/a.png". The minimum keeps substr in range for a
    // path shorter than the folder, which gives an empty text.
    return fullPath.substr(std::min(fullPath.size(), gameDir.size()));
}
}

void ArtUploadWait::startOne()
{
    std::lock_guard<std::mutex> guard(mutex);
    ++pendingTransfers;
}

void ArtUploadWait::finishOne()
{
    std::lock_guard<std::mutex> guard(mutex);
    --pendingTransfers;
    // Notified with the mutex still held: the waiter cannot get out of waitForAll, and so cannot
    // destroy this object on its stack, before the call has returned.
    done.notify_all();
}

void ArtUploadWait::waitForAll()
{
    std::unique_lock<std::mutex> guard(mutex);
    // The predicate is tested before sleeping, so a job that started no transfer returns at once,
    // and a spurious wake-up goes back to waiting.
    done.wait(guard, [this] { return pendingTransfers <= 0; });
}

void xferinfo_get_res(CURLWrapperUserData* pair, int, CURLcode*)
{
    auto* info = static_cast<UploadResInfo*>(pair->user);
    if (responseCodeOf(pair->wrapper) == 200)
    {
        // Set before the count-down, whose mutex makes the write visible to the packing thread.
        // After finishOne the record may already be gone, so nothing here may touch it any more.
        info->done = true;
        info->wait->finishOne();
        return;
    }
    String content;
    // Any status but 200 leads here, including 0 for a failed connection. The file is read only
    // now, so content that is stored already costs no disk access.
    if (!FileResourceManager::ReadFileAsText(info->localPath, content))
    {
        ZEPH_LOG_ERROR("Get res error: %s", pair->wrapper->errorText);
        info->wait->finishOne();
        return;
    }
    // The upload takes the check's place in the count.
    if (!startArtTransfer(info, info->url, &xferinfo_put_res, &content))
    {
        ZEPH_LOG_ERROR("Put res error: %s, file: %s, code: %u", "no transfer", info->localPath.c_str(), 0u);
        info->wait->finishOne();
    }
}

void xferinfo_put_res(CURLWrapperUserData* pair, int, CURLcode*)
{
    auto* info = static_cast<UploadResInfo*>(pair->user);
    const auto etag = pair->wrapper->responseHeaders.find("ETag");
    const long status = responseCodeOf(pair->wrapper);
    // A substring search, because an ETag usually comes wrapped in quotes. It ties the answer to
    // the content: a 200 whose ETag lacks the MD5 leaves done false, and the file is reported as
    // failed.
    if (status == 200 && etag != pair->wrapper->responseHeaders.end() && etag->second.find(info->objectKey) != String::npos)
        info->done = true;
    else
        ZEPH_LOG_ERROR("Put res error: %s, file: %s, code: %u", pair->wrapper->errorText, info->localPath.c_str(),
                       static_cast<unsigned>(status));
    info->wait->finishOne();
}

SignedArtUploader& SignedArtUploader::instance()
{
    static SignedArtUploader uploader;
    return uploader;
}

String SignedArtUploader::batchEntry(const String& md5, const String& passThrough)
{
    // The pass-through text comes back in the answer, where readBatchAnswer uses it to match the
    // element to its key.
    return StringUtil::Format(
        "{\"business\":3,\"file_type\":1,\"object_name\":\"%s\",\"need_rename\":0,\"passthrough_params\":\"%s\"}",
        ResourceMD5Maker::objectNameOf(md5).c_str(), passThrough.c_str());
}

String SignedArtUploader::singleBody(const String& md5)
{
    return StringUtil::Format("{\"business\":3,\"file_type\":1,\"object_name\":\"%s\",\"need_rename\":0}",
                              ResourceMD5Maker::objectNameOf(md5).c_str());
}

bool SignedArtUploader::readBatchAnswer(const String& answer, const StringVector& keys,
                                        const StringVector& passThroughs, std::map<String, UploadResInfo>& records)
{
    rapidjson::Document document;
    // A service's answer: the iterative parser keeps deep nesting off the native stack.
    document.Parse<rapidjson::kParseIterativeFlag>(answer.c_str(), answer.size());
    if (document.HasParseError())
    {
        // The answer may hold signed addresses: its size, not its text, goes to the log.
        ZEPH_LOG_ERROR("Gen urls parse json error: %u bytes", static_cast<unsigned>(answer.size()));
        return false;
    }
    if (!document.IsArray())
    {
        ZEPH_LOG_ERROR("Gen urls should respond array!!!");
        return false;
    }
    // Both lists are indexed with the answer's positions below, so all three sizes must agree
    // before the loop starts.
    if (document.Size() != keys.size() || passThroughs.size() != keys.size())
    {
        ZEPH_LOG_ERROR("Gen urls respond bad array size!!!");
        return false;
    }
    for (rapidjson::SizeType j = 0; j < document.Size(); ++j)
    {
        const rapidjson::Value& element = document[j];
        // A skipped element fails its own key only: if the second of three does not match, records
        // one and three get their addresses, the second keeps an empty accessUrl, and the result
        // is still true.
        if (!element.IsObject())
            continue;
        const rapidjson::Value* url = stringMember(element, "url");
        const rapidjson::Value* accessUrl = stringMember(element, "access_url");
        const rapidjson::Value* objectName = stringMember(element, "object_name");
        const rapidjson::Value* passThrough = stringMember(element, "passthrough_params");
        if (url == nullptr || accessUrl == nullptr || objectName == nullptr || passThrough == nullptr ||
            stringOf(*passThrough) != passThroughs[j])
            continue;
        UploadResInfo& record = records[keys[j]];
        record.url = stringOf(*url);
        record.accessUrl = stringOf(*accessUrl);
        record.objectName = stringOf(*objectName);
    }
    return true;
}

void SignedArtUploader::signBatch(const StringVector& keys, std::size_t firstPosition,
                                  std::map<String, UploadResInfo>& records)
{
    StringVector passThroughs;
    String body = "{\"gen_sign_url_reqs\":[";
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        // The position counts through the whole job, not the batch: the first key of the second
        // batch is sent as "<md5>.1000".
        passThroughs.push_back(StringUtil::Format("%s.%u", keys[i].c_str(), static_cast<unsigned>(firstPosition + i)));
        if (i > 0)
            body += ",";
        body += batchEntry(keys[i], passThroughs.back());
    }
    body += "]}";
    Platform::HttpRequest request = signingRequest(body);
    request.headers.set("X-Engine-Ver", "3");
    request.headers.set("X-Editor-Ver", "3");
    request.headers.set("X-Platform", "3");
    request.headers.set("Authorization", m_strAuthorization.c_str());
    // A credential: it does not follow a redirect to another host.
    request.originBoundHeaders.push_back("Authorization");
    const Platform::HttpResponse response = Platform::HttpClient::perform(request);
    const String answer(response.body.c_str(), response.body.size());
    // A failed batch is not repeated. Its records stay without addresses, which makes their files
    // count as failed, while the other batches go on.
    if (response.status != 200)
    {
        ZEPH_LOG_ERROR("Gen urls error, code: %u, data: %u bytes", static_cast<unsigned>(response.status),
                       static_cast<unsigned>(answer.size()));
        return;
    }
    readBatchAnswer(answer, keys, passThroughs, records);
}

void SignedArtUploader::processAllArtResource(const StringVector& fullPaths, const StringVector& md5s)
{
    if (fullPaths.empty() || md5s.empty())
        return;
    // Entries beyond the shorter list have no partner and are ignored.
    const std::size_t count = std::min(fullPaths.size(), md5s.size());
    std::map<String, UploadResInfo> records;
    StringVector keys;
    ArtUploadWait wait;
    for (std::size_t i = 0; i < count; ++i)
    {
        // Paths a, b, c with MD5s X, Y, X give two records and the keys X, Y; only a is read for
        // X, and c shares its outcome in the last loop.
        if (records.count(md5s[i]) != 0)
            continue;
        UploadResInfo& record = records[md5s[i]];
        record.objectKey = md5s[i];
        record.localPath = fullPaths[i];
        // The transfers keep pointers to the record and to this local counter. Map nodes do not
        // move when others are inserted, so the record addresses hold until the function returns.
        record.wait = &wait;
        keys.push_back(md5s[i]);
    }
    // 2500 keys go out as 0-999, 1000-1999 and 2000-2499. All signing ends before the first
    // transfer starts, so the records are filled without a lock.
    for (std::size_t first = 0; first < keys.size(); first += kBatchSize)
    {
        const std::size_t last = std::min(keys.size(), first + kBatchSize);
        signBatch(StringVector(keys.begin() + static_cast<std::ptrdiff_t>(first),
                               keys.begin() + static_cast<std::ptrdiff_t>(last)),
                  first, records);
    }
    for (const String& key : keys)
    {
        UploadResInfo& record = records[key];
        if (record.accessUrl.empty())
            continue;
        // Counted before the start, because the callback may run on the download thread before
        // startArtTransfer has returned.
        wait.startOne();
        if (!startArtTransfer(&record, record.accessUrl, &xferinfo_get_res, nullptr))
            wait.finishOne();
    }
    // Must come before any return from here on: running transfers still point into records and
    // wait.
    wait.waitForAll();
    // Goes over the files rather than the keys, so that duplicates are recorded too, each under
    // its own path.
    for (std::size_t i = 0; i < count; ++i)
    {
        const UploadResInfo& record = records[md5s[i]];
        // A record that was never signed has no service name and is reported under its MD5.
        const String& name = record.objectName.empty() ? record.objectKey : record.objectName;
        if (record.done)
            ResourceMD5Maker::recordUploaded(relativePathInGame(fullPaths[i]), name);
        else
            ResourceMD5Maker::recordUploadFailed(fullPaths[i], name);
    }
}

void SignedArtUploader::uploadSingleFile(const String& fullPath)
{
    String md5;
    String relPath;
    // Fills md5 and relPath for the steps below; on false the file is neither uploaded nor
    // recorded here.
    if (!ResourceMD5Maker::needUpload(fullPath, md5, relPath))
        return;
    const UploadResult result = uploadFileSync(fullPath, singleBody(md5), md5);
    if (result == UploadResult::Uploaded || result == UploadResult::AlreadyPresent)
        ResourceMD5Maker::recordUploaded(relPath, md5);
    else
        ResourceMD5Maker::recordUploadFailed(fullPath, md5);
}

UploadResult SignedArtUploader::uploadFileSync(const String& localPath, const String& body, const String& md5)
{
    // Checked first, so that a job without single uploads sends no request; uploadSingleFile
    // records this result as a failure.
    if (!ResourceMD5Maker::getAllowRetry())
        return UploadResult::RetryOff;
    const Platform::HttpResponse signing = Platform::HttpClient::perform(signingRequest(body));
    if (signing.status != 200)
        return UploadResult::SignFailed;
    rapidjson::Document answer;
    answer.Parse<rapidjson::kParseIterativeFlag>(signing.body.c_str(), signing.body.size());
    if (answer.HasParseError() || !answer.IsObject())
        return UploadResult::BadAnswer;
    const rapidjson::Value* url = stringMember(answer, "url");
    const rapidjson::Value* accessUrl = stringMember(answer, "access_url");
    if (url == nullptr || accessUrl == nullptr)
        return UploadResult::MissingAddress;

    // The check keeps the answer's scheme: over plain HTTP a forged 200 on the way would make
    // the file count as stored without being uploaded.
    Platform::HttpRequest check;
    check.url = std::string(accessUrl->GetString(), accessUrl->GetStringLength());
    check.connectTimeout = std::chrono::milliseconds(kConnectTimeoutMs);
    check.timeout = std::chrono::milliseconds(kTotalTimeoutMs);
    // Any other status, a failed request included, means "not known to be stored" and goes on to
    // the upload.
    if (Platform::HttpClient::perform(check).status == 200)
        return UploadResult::AlreadyPresent;

    String content;
    if (!FileResourceManager::ReadFileAsText(localPath, content))
        return UploadResult::FileUnreadable;
    Platform::HttpRequest put;
    put.method = Platform::HttpMethod::Put;
    put.url = std::string(url->GetString(), url->GetStringLength());
    put.body = std::string(content.c_str(), content.size());
    put.headers.set("Content-Type", "multipart/form-data");
    put.connectTimeout = std::chrono::milliseconds(kConnectTimeoutMs);
    put.timeout = std::chrono::milliseconds(kTotalTimeoutMs);
    const Platform::HttpResponse stored = Platform::HttpClient::perform(put);
    const std::string* etag = stored.headers.find("ETag");
    // The same test as in xferinfo_put_res: status 200 alone is not enough, the ETag has to
    // contain the MD5.
    if (stored.status == 200 && etag != nullptr && etag->find(md5.c_str()) != std::string::npos)
        return UploadResult::Uploaded;
    return UploadResult::PutFailed;
}
}
