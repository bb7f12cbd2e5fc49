#pragma once

#include "platform/http/HttpEasyOption.h"
#include "platform/http/HttpHeaders.h"
#include "platform/http/HttpUrl.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Platform
{
enum class HttpMethod
{
    Get,
    Post,
    Put,
    Delete
};

// One part of a multipart form, with its own content type (none when empty).
struct HttpFormPart
{
    enum class Kind
    {
        Text,   // content: the text
        File,   // content: the path of a local file, sent under its file name
        Memory, // content: the bytes, sent as a file called fileName
    };
    Kind kind = Kind::Text;
    std::string name;
    std::string content;
    std::string fileName;
    std::string contentType;
};

// Called during the transfer with the byte counts so far (totals 0 while unknown); a non-zero
// answer aborts the transfer.
using HttpProgress = std::function<int(std::int64_t downloadTotal, std::int64_t downloaded,
                                       std::int64_t uploadTotal, std::int64_t uploaded)>;

// A file that a successful (2xx) answer's body is written to as it arrives instead of
// HttpResponse::body, so that a big download takes no memory of its size. The bodies of other
// answers (redirects, errors) stay in memory, held to HttpRequest::DefaultMaxBodyBytes. The disk's
// room is looked at while the body arrives (FileSystem::spaceToFill): a body it cannot hold, one
// past maxBodyBytes and one the system cannot write all abort the transfer (see HttpResponse) and
// leave the file as it was before it. The file is written on the thread that runs the transfer
// (an HttpTransferThread's one thread for all its transfers).
struct HttpBodyFile
{
    std::string path; // empty: the body stays in memory
    // -1: the body replaces the file; it is written to path + ".part" and put in place durably
    // (DurableFile::commit) once whole. n >= 0: the request asks for the body from byte n on
    // ("Range: bytes=n-"): a 206 whose Content-Range starts there continues the file after its
    // first n bytes, a 206 from elsewhere ends the transfer before anything is written
    // (CURLE_RANGE_ERROR, brokenOffStatus 206), and any other 2xx answer replaces the file.
    std::int64_t continueAt = -1;
    // What a transfer that broke off or timed out delivered is kept in the file, for a later
    // request to continue; otherwise, and always for a cancelled one (by the progress answer or
    // a stopping pool), the file is left as it was.
    bool bKeepEndedEarly = false;
};

struct HttpRequest
{
    // What an answer may hold unless its caller expects more: a server cannot fill the memory.
    static constexpr std::uint64_t DefaultMaxBodyBytes = std::uint64_t(64) << 20;

    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<HttpParameter> parameters;
    HttpHeaders headers;
    // The body of a POST or PUT; a PUT may send an open file instead, its length announced
    // (-1: not announced, the body goes out chunked).
    std::string body;
    std::FILE* uploadFile = nullptr;
    std::int64_t uploadFileSize = 0;
    // A POST with parts, or marked as a form, sends them as a multipart form.
    std::vector<HttpFormPart> form;
    bool multipartForm = false;
    std::chrono::milliseconds timeout{0};        // whole transfer, redirects included; 0 none
    std::chrono::milliseconds connectTimeout{0}; // 0: libcurl's
    HttpProgress progress;
    // Headers that carry the caller's credentials: sent only while the transfer is at the
    // origin (scheme, host, port) of the address the request was made for.
    std::vector<std::string> originBoundHeaders;
    int maxRedirects = 10;
    // The most bytes the answer's body may hold (of every hop): past it, or past the room of a
    // body file's disk, the transfer is aborted (CURLE_FILESIZE_EXCEEDED, status 0), the error
    // logged and what arrived dropped.
    std::uint64_t maxBodyBytes = DefaultMaxBodyBytes;
    HttpBodyFile bodyFile;
    // Asked on the transfer's thread before the body held in memory takes a larger block, with
    // the bytes that block holds: false aborts the transfer as a body past maxBodyBytes does
    // (CURLE_FILESIZE_EXCEEDED, status 0), so that the memory an answer takes can be charged to
    // whoever asked for it. None: every block within maxBodyBytes is taken.
    std::function<bool(std::uint64_t blockBytes)> admitBodyBlock;
    // Further libcurl settings, run on the handle of every hop before the client's own, which
    // also keep the redirects to this client (see HttpEasyOption.h).
    std::vector<HttpEasyOption> easyOptions;
};

struct HttpResponse
{
    long status = 0; // 0 when no answer came, or it broke off
    long brokenOffStatus = 0; // the status of an answer that broke off after its status line
    std::string body;
    int curlCode = 0; // CURLE_OK
    std::string curlMessage;
    std::string finalUrl; // after redirects
    // The headers of the last answer (of the last hop, after any interim "100 Continue").
    HttpHeaders headers;
    // The request's body file could not be made, written or put in place (CURLE_WRITE_ERROR,
    // status 0): the error is logged and the file left as it was before the transfer.
    bool bBodyFileFailed = false;
};
}
