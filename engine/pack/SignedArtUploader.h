#pragma once

#include "engine/download/CURLWrapper.h"
#include "engine/memory/String.h"
#include "engine/pack/ArtResourceUploader.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

namespace ZEPH
{
// How many uploads of one processAllArtResource are in flight; the download thread's callbacks
// count down, the packing thread waits for 0.
struct ArtUploadWait
{
    std::mutex mutex;
    std::condition_variable done;
    int pendingTransfers = 0;

    void startOne();
    void finishOne();
    void waitForAll();
};

// One distinct content of a packing job: the object named after its MD5.
struct UploadResInfo
{
    String objectKey;  // the MD5, also the object name asked for
    String url;        // signed upload address ("url")
    String accessUrl;  // read address ("access_url")
    String objectName; // the name the service gave ("object_name"), may stay empty
    String localPath;  // the first file seen with this content
    // Written by the download thread before its count-down, read after the wait.
    bool done = false;
    ArtUploadWait* wait = nullptr;
};

enum class UploadResult
{
    Uploaded,       // PUT answered 200 with an ETag holding the MD5
    AlreadyPresent, // the existence check answered 200
    PutFailed,
    FileUnreadable,
    SignFailed,     // the signing service did not answer 200
    BadAnswer,      // its answer is not a JSON object
    MissingAddress, // no "url" or no "access_url"
    RetryOff,       // single uploads are switched off for this job
};

// Finish callbacks of the existence check and of the upload, on the download thread; the user
// data is the UploadResInfo.
void xferinfo_get_res(CURLWrapperUserData* pair, int kind, CURLcode* result);
void xferinfo_put_res(CURLWrapperUserData* pair, int kind, CURLcode* result);

// Stores the art files of a packing job in the platform's object storage, each distinct content
// once, as an object named after its MD5. A signing service at the packer's signing address
// hands out the addresses:
//
//   batch request  POST {"gen_sign_url_reqs":[{"business":3,"file_type":1,"object_name":"<md5>",
//                  "need_rename":0,"passthrough_params":"<md5>.<position>"},...]} (at most 1000)
//   batch answer   [{"url":"..","access_url":"..","object_name":"..","passthrough_params":".."},...]
//                  in request order; an element whose pass-through text is not the one sent at
//                  its position is ignored
//   single request POST {"business":3,"file_type":1,"object_name":"<md5>","need_rename":0}
//   single answer  {"url":"..","access_url":".."}
//
// An object whose "access_url" answers 200 is stored already; otherwise the file's bytes are
// PUT to "url" and the upload counts only when the answer's ETag holds the MD5.
class SignedArtUploader : public ArtResourceUploader
{
public:
    static constexpr std::size_t kBatchSize = 1000;
    static constexpr long kConnectTimeoutMs = 10000;
    static constexpr long kTotalTimeoutMs = 180000;

    // The one the engine root installs.
    static SignedArtUploader& instance();

    void processAllArtResource(const StringVector& fullPaths, const StringVector& md5s) override;
    void uploadSingleFile(const String& fullPath) override;
    UploadResult uploadFileSync(const String& localPath, const String& body, const String& md5);

    // The value of the "Authorization" header of the batch request; empty unless set.
    void setAuthorization(const String& authorization) { m_strAuthorization = authorization; }

    static String batchEntry(const String& md5, const String& passThrough);
    static String singleBody(const String& md5);
    // Takes the addresses of the answered elements into the records of the batch's keys; false
    // when the answer as a whole is unusable (logged).
    static bool readBatchAnswer(const String& answer, const StringVector& keys, const StringVector& passThroughs,
                                std::map<String, UploadResInfo>& records);

private:
    void signBatch(const StringVector& keys, std::size_t firstPosition, std::map<String, UploadResInfo>& records);

    String m_strAuthorization;
};
}
