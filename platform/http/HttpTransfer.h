#pragma once

#include "platform/http/HttpBodyFileWriter.h"
#include "platform/http/HttpRequest.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Platform
{
class TaskPool;

struct CurlEasyDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlMimeDeleter
{
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

// A handle for one hop, never one that ran a transfer before: libcurl 7.88 keeps a pointer to
// the last header line a transfer stored after the next transfer frees it, and a line folded onto
// that transfer's status line is appended through it (a server's answer could write freed memory).
// Null when libcurl has no memory for it.
CurlEasy freshHttpHandle();

// One request's way through its hops, whoever runs the hops (a blocking perform or a multi
// handle): startHop sets a handle up for the next hop, a fresh one every hop (freshHttpHandle),
// finishHop reads what the hop gave and says whether a redirect follows. The request must outlive the transfer, and
// the transfer stays where it is while a hop runs: libcurl holds pointers into it.
class HttpTransfer
{
public:
    // pool: a stopping pool aborts the hop; none when null. keepConnection: the hop's connection
    // may serve later transfers of the same multi handle; otherwise it closes with the hop.
    HttpTransfer(const HttpRequest& request, const TaskPool* pool, bool keepConnection);
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // False when the request ends without this hop (refused, or out of time): the response says why.
    bool startHop(CURL* easy);
    // The hop ended with code: true when another hop follows.
    bool finishHop(CURLcode code);

    const HttpRequest& request() const { return m_request; }
    HttpResponse& response() { return m_response; }

    // What one hop's callbacks write to.
    struct HopState
    {
        std::string* body = nullptr;
        HttpHeaders* headers = nullptr;
        const HttpProgress* progress = nullptr;
        const std::function<bool(std::uint64_t)>* admitBodyBlock = nullptr;
        const TaskPool* pool = nullptr;
        std::uint64_t maxBodyBytes = 0;
        bool bPastBodyBound = false; // the hop was aborted because its body passed maxBodyBytes
        bool bBlockRefused = false;  // ... or because admitBodyBlock refused its next block
        CURL* easy = nullptr;
        HttpBodyFileWriter* file = nullptr; // the request's body file; null when it has none
        std::int64_t continueAt = -1;
        bool bBodyStarted = false;    // the hop's answer chose where its body goes
        bool bRangeElsewhere = false; // the hop was aborted: its 206 does not continue the file
    };

private:
    void refuse(CURLcode code, const char* message);
    void dropBodyPastBound();
    void failBodyFile();
    void endRangeElsewhere();
    // The address may carry a signed token: only its host goes into the log.
    std::string hostForLog() const;

    const HttpRequest& m_request;
    HopState m_state;
    std::optional<HttpBodyFileWriter> m_bodyFile;
    std::string m_strRange; // libcurl's text for the range a body file continues from
    bool m_bKeepConnection;
    HttpResponse m_response;
    bool m_bRefused = false;
    std::string m_strUrl;
    HttpUrl::Origin m_firstOrigin;
    bool m_bFirstHasOrigin = false;
    bool m_bSecureSoFar = false; // the last hop went over https: no later hop may leave it
    std::chrono::steady_clock::time_point m_deadline;
    HttpMethod m_method;
    bool m_bDropBody = false;
    int m_nHop = 0;
    CURL* m_pEasy = nullptr;
    std::unique_ptr<curl_slist, CurlListDeleter> m_headerList;
    std::unique_ptr<curl_mime, CurlMimeDeleter> m_form;
    char m_errorText[CURL_ERROR_SIZE] = {};
};
}
