/*
 * Runs one request as a series of hops, each a single libcurl transfer, and follows redirects
 * between them. The caller loops: startHop sets up a handle, the caller performs it, and finishHop
 * takes the result; a false from either ends the loop with the response filled in. While libcurl
 * runs, its callbacks reach the transfer through the one HopState, which points at the response's
 * body and headers and at the body file. The body callback stops a hop by a short count and leaves
 * the reason in the state or the writer, which finishHop turns into the final code and message.
 */
#include "platform/http/HttpTransfer.h"

#include "platform/http/HttpContentRange.h"
#include "platform/log/AsyncLogger.h"
#include "platform/taskpool/TaskPool.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

namespace Platform
{
namespace
{
// Where a hop's body goes, chosen at its first bytes or at its end when it has none: a 2xx
// answer's body into the body file, any other one into memory within the in-memory bound. False
// aborts the hop.
bool startHttpBody(HttpTransfer::HopState& state)
{
    state.bBodyStarted = true;
    if (state.file == nullptr)
        return true;
    long status = 0;
    curl_easy_getinfo(state.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
    {
        // With maxBodyBytes at 5 GiB for a download, an error page is still held to 64 MiB; a
        // smaller maxBodyBytes stays as it is.
        state.maxBodyBytes = std::min(state.maxBodyBytes, HttpRequest::DefaultMaxBodyBytes);
        return true;
    }
    const bool continues = status == 206 && state.continueAt >= 0;
    if (continues && !contentRangeStartsAt(*state.headers, static_cast<std::uint64_t>(state.continueAt)))
    {
        // On a hop with body bytes the false becomes a short count in appendHttpBody, which
        // libcurl reports as a write error; this flag lets finishHop tell it from a real one.
        state.bRangeElsewhere = true;
        return false;
    }
    return state.file->open(continues);
}

// The block the body grows into, doubled as a string grows, taken only once its holder admits it.
bool reserveHttpBody(HttpTransfer::HopState& state, std::size_t length)
{
    std::string& body = *state.body;
    const std::size_t needed = body.size() + length;
    if (state.admitBodyBlock == nullptr || !*state.admitBodyBlock || needed <= body.capacity())
        return true;
    // A body of 990000 bytes in a block of 1000000 that gets 16384 more needs 1006384, so a block
    // of 2000000 is asked for; the append that follows then fits without growing the string by
    // itself.
    const std::size_t block = std::max(needed, 2 * body.capacity());
    if (!(*state.admitBodyBlock)(block))
        return false;
    body.reserve(block);
    return true;
}

size_t appendHttpBody(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<HttpTransfer::HopState*>(user);
    const std::size_t length = size * count;
    if (!state->bBodyStarted && !startHttpBody(*state))
        return 0;
    // What is already held starts at 0 on each hop and never passes the bound, so the subtraction
    // below cannot wrap: with a bound of 100 and 90 held, 10 more bytes are taken and 11 end the
    // hop.
    const bool toFile = state->file != nullptr && state->file->isOpen();
    // A short count aborts the hop; the body stays within the bound.
    if (length > state->maxBodyBytes - (toFile ? state->file->written() : state->body->size()))
    {
        state->bPastBodyBound = true;
        return 0;
    }
    if (toFile)
        return state->file->write(data, length) ? length : 0;
    if (!reserveHttpBody(*state, length))
    {
        state->bPastBodyBound = true;
        state->bBlockRefused = true;
        return 0;
    }
    state->body->append(data, length);
    return length;
}

// A status line starts the headers of a new answer; header lines without a colon are ignored.
size_t collectHttpHeader(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<HttpTransfer::HopState*>(user);
    const std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0)
    {
        *state->headers = HttpHeaders();
        return size * count;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return size * count;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    // "Content-Type: text/html" with its line end is stored as "text/html"; when a name comes
    // twice, as Set-Cookie may, the last value stays.
    state->headers->set(line.substr(0, colon), value);
    return size * count;
}

int reportHttpProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                       curl_off_t uploaded)
{
    auto* state = static_cast<HttpTransfer::HopState*>(user);
    // A stopping pool is looked at first, so the request's own callback is not called any more;
    // the 1 makes libcurl end the hop with CURLE_ABORTED_BY_CALLBACK.
    if (state->pool != nullptr && state->pool->isStopping())
        return 1;
    if (state->progress != nullptr && *state->progress)
        return (*state->progress)(downloadTotal, downloaded, uploadTotal, uploaded);
    return 0;
}

// libcurl's header syntax: "Name: value", and "Name;" for an empty value ("Name:" alone would
// only suppress a header of libcurl's own).
std::unique_ptr<curl_slist, CurlListDeleter> makeHttpHeaderList(const HttpRequest& request, bool atOrigin)
{
    curl_slist* list = nullptr;
    for (const auto& [name, value] : request.headers)
    {
        bool bound = false;
        // Neither name sorting before the other means they are equal apart from case, the same
        // test the header map uses.
        const HttpHeaderNameLess less;
        for (const std::string& boundName : request.originBoundHeaders)
            bound = bound || (!less(boundName, name) && !less(name, boundName));
        if (bound && !atOrigin)
            continue;
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (grown == nullptr)
            break;
        list = grown;
    }
    return std::unique_ptr<curl_slist, CurlListDeleter>(list);
}

std::unique_ptr<curl_mime, CurlMimeDeleter> makeHttpForm(CURL* handle, const std::vector<HttpFormPart>& parts)
{
    std::unique_ptr<curl_mime, CurlMimeDeleter> mime(curl_mime_init(handle));
    for (const HttpFormPart& part : parts)
    {
        curl_mimepart* field = curl_mime_addpart(mime.get());
        curl_mime_name(field, part.name.c_str());
        switch (part.kind)
        {
        case HttpFormPart::Kind::Text:
            curl_mime_data(field, part.content.data(), part.content.size());
            break;
        case HttpFormPart::Kind::File:
            curl_mime_filedata(field, part.content.c_str());
            break;
        case HttpFormPart::Kind::Memory:
            curl_mime_data(field, part.content.data(), part.content.size());
            curl_mime_filename(field, part.fileName.c_str());
            break;
        }
        if (!part.contentType.empty())
            curl_mime_type(field, part.contentType.c_str());
    }
    return mime;
}

bool isHttpRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
}

CurlEasy freshHttpHandle()
{
    return CurlEasy(curl_easy_init());
}

HttpTransfer::HttpTransfer(const HttpRequest& request, const TaskPool* pool, bool keepConnection)
    : m_request(request), m_bKeepConnection(keepConnection), m_method(request.method)
{
    // The state holds pointers into this object's response and into the caller's request, so both
    // objects must stay in place until the last hop is done.
    m_state = HopState{&m_response.body,      &m_response.headers, &request.progress,
                       &request.admitBodyBlock, pool,               request.maxBodyBytes};
    if (!request.bodyFile.path.empty())
    {
        m_bodyFile.emplace(request.bodyFile);
        m_state.file = &*m_bodyFile;
        m_state.continueAt = request.bodyFile.continueAt;
        // continueAt 1000 gives "1000-", which libcurl sends as "Range: bytes=1000-".
        if (request.bodyFile.continueAt >= 0)
            m_strRange = std::to_string(request.bodyFile.continueAt) + "-";
    }
    if (request.headers.firstUnsafe() != nullptr)
    {
        refuse(CURLE_BAD_FUNCTION_ARGUMENT, "a header has a line break or an invalid name");
        return;
    }
    m_strUrl = HttpUrl::withQuery(request.url, request.parameters);
    m_bFirstHasOrigin = HttpUrl::originOf(m_strUrl, m_firstOrigin);
    m_deadline = std::chrono::steady_clock::now() + request.timeout;
}

void HttpTransfer::refuse(CURLcode code, const char* message)
{
    m_bRefused = true;
    m_response.status = 0;
    m_response.curlCode = code;
    m_response.curlMessage = message;
}

// Gives logs the host alone, without path or query, and a question mark when the address has no
// usable origin.
std::string HttpTransfer::hostForLog() const
{
    HttpUrl::Origin origin;
    return HttpUrl::originOf(m_strUrl, origin) ? origin.host : std::string("?");
}

void HttpTransfer::dropBodyPastBound()
{
    // Nothing of such an answer is kept, not even for a resume: the memory goes back at once.
    std::string().swap(m_response.body);
    if (m_bodyFile)
        m_bodyFile->drop();
    m_response.status = 0;
    m_response.brokenOffStatus = 0;
    m_response.curlCode = CURLE_FILESIZE_EXCEEDED;
    if (m_state.bBlockRefused)
    {
        m_response.curlMessage = "the answer's holder had no room for its body";
        AsyncLogger::capture(__FILE__, __LINE__, __func__, LogLevels::Error,
                             "HTTP answer from %s aborted: its holder had no room for its body", hostForLog().c_str());
        return;
    }
    // The bound may be the lowered one of a non-2xx answer, so the number can be smaller than the
    // request's maxBodyBytes.
    m_response.curlMessage = "the answer passed its bound of " + std::to_string(m_state.maxBodyBytes) + " bytes";
    AsyncLogger::capture(__FILE__, __LINE__, __func__, LogLevels::Error,
                         "HTTP answer from %s aborted: its body passed the bound of %llu bytes", hostForLog().c_str(),
                         static_cast<unsigned long long>(m_state.maxBodyBytes));
}

void HttpTransfer::failBodyFile()
{
    m_response.status = 0;
    m_response.brokenOffStatus = 0;
    // The disk is this answer's bound too, as for a body past maxBodyBytes.
    const bool noRoom = m_bodyFile->fault() == HttpBodyFileWriter::Fault::NoRoom;
    m_response.bBodyFileFailed = !noRoom;
    m_response.curlCode = noRoom ? CURLE_FILESIZE_EXCEEDED : CURLE_WRITE_ERROR;
    m_response.curlMessage = m_bodyFile->faultText();
    AsyncLogger::capture(__FILE__, __LINE__, __func__, LogLevels::Error, "HTTP answer from %s aborted: %s",
                         hostForLog().c_str(), m_response.curlMessage.c_str());
}

void HttpTransfer::endRangeElsewhere()
{
    // Not a fault: the caller asks again for the whole body.
    m_response.brokenOffStatus = m_response.status;
    m_response.status = 0;
    m_response.curlCode = CURLE_RANGE_ERROR;
    m_response.curlMessage = "the partial answer does not continue the body file";
}

bool HttpTransfer::startHop(CURL* easy)
{
    if (m_bRefused)
        return false;
    if (easy == nullptr)
    {
        refuse(CURLE_FAILED_INIT, "no libcurl handle");
        return false;
    }
    HttpUrl::Origin origin;
    if (!HttpUrl::originOf(m_strUrl, origin))
    {
        // Also what an empty or schemeless address gives: libcurl would guess http.
        refuse(CURLE_UNSUPPORTED_PROTOCOL, "only http and https addresses are allowed");
        return false;
    }
    // What came over https (a body, a map package's scripts) would otherwise go on in the clear,
    // open to whoever sits on the way.
    if (m_bSecureSoFar && origin.scheme != "https")
    {
        refuse(CURLE_UNSUPPORTED_PROTOCOL, "a redirect from https to plain http is refused");
        AsyncLogger::capture(__FILE__, __LINE__, __func__, LogLevels::Error,
                             "HTTP redirect to %s refused: the request went over https, the redirect names plain http",
                             origin.host.c_str());
        return false;
    }
    // Once true it stays true, because a plain http hop is refused above: http, then https, then
    // http again stops at the third address.
    m_bSecureSoFar = origin.scheme == "https";
    m_pEasy = easy;
    // The reset takes off the previous hop's options on a reused handle; else a PUT that a 303
    // turned into a GET would still go out under CURLOPT_CUSTOMREQUEST's PUT. It must come before
    // the request's own options, which it would wipe.
    curl_easy_reset(easy);
    // An empty first character tells finishHop that libcurl wrote no message of its own.
    m_errorText[0] = '\0';
    m_response.body.clear();
    m_response.headers = HttpHeaders();
    m_state.easy = easy;
    // startHttpBody may have lowered the bound for a redirect's body; without this the download
    // after it would be held to 64 MiB as well.
    m_state.maxBodyBytes = m_request.maxBodyBytes;
    m_state.bBodyStarted = false;
    m_state.bRangeElsewhere = false;
    m_state.bBlockRefused = false;
    for (const HttpEasyOption& option : m_request.easyOptions)
    {
        if (option)
            option(easy);
    }
    curl_easy_setopt(easy, CURLOPT_URL, m_strUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // This client follows redirects itself, so that credential headers stay with their origin.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A thread's reused handle would otherwise keep its connection open until the thread ends.
    if (!m_bKeepConnection)
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendHttpBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &m_state);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &collectHttpHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &m_state);
    if (!m_strRange.empty())
        curl_easy_setopt(easy, CURLOPT_RANGE, m_strRange.c_str());
    // Only what watches the transfer asks libcurl for its progress calls.
    if (m_state.pool != nullptr || m_request.progress)
    {
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &reportHttpProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &m_state);
    }
    if (m_request.timeout.count() > 0)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now());
        // With a timeout of 30 s and 12 s spent on earlier hops, 18000 ms are left. A 0 must not
        // reach CURLOPT_TIMEOUT_MS, where it means no time-out at all.
        if (left.count() <= 0)
        {
            refuse(CURLE_OPERATION_TIMEDOUT, "time-out while following redirects");
            return false;
        }
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    }
    if (m_request.connectTimeout.count() > 0)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_request.connectTimeout.count()));

    // Compared with the first address, not the previous one: a chain that leaves the first origin
    // and comes back sends the bound headers on the first and third hop, not on the second.
    const bool atOrigin = m_bFirstHasOrigin && origin == m_firstOrigin;
    // libcurl keeps a pointer to the list and copies nothing, so a member holds it until the start
    // of the next hop replaces it.
    m_headerList = makeHttpHeaderList(m_request, atOrigin);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headerList.get());

    m_form.reset();
    switch (m_method)
    {
    case HttpMethod::Get:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
    case HttpMethod::Delete:
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    case HttpMethod::Post:
        if ((m_request.multipartForm || !m_request.form.empty()) && !m_bDropBody)
        {
            m_form = makeHttpForm(easy, m_request.form);
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, m_form.get());
        }
        else
        {
            // The size is given because libcurl would otherwise take strlen, ending a binary body
            // at its first NUL. The bytes are not copied: the body must stay unchanged until the
            // hop is done.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_request.body.data());
        }
        break;
    case HttpMethod::Put:
        if (m_request.uploadFile != nullptr)
        {
            // A redirect such as 307 repeats the PUT, and the earlier hop may have read the file
            // to its end; the new one must send it from the first byte.
            std::rewind(m_request.uploadFile);
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(easy, CURLOPT_READDATA, m_request.uploadFile);
            curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_request.uploadFileSize));
        }
        else
        {
            // Sent through libcurl's POST path under another verb, so libcurl adds its form
            // content type when the request's headers hold none.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_request.body.data());
        }
        break;
    }
    return true;
}

bool HttpTransfer::finishHop(CURLcode code)
{
    m_response.curlCode = code;
    m_response.curlMessage = code == CURLE_OK ? std::string() : m_errorText[0] ? m_errorText : curl_easy_strerror(code);
    m_response.status = 0;
    curl_easy_getinfo(m_pEasy, CURLINFO_RESPONSE_CODE, &m_response.status);
    m_response.finalUrl = m_strUrl;
    // An answer that brought no body chooses at its end: an empty 2xx body still replaces the file.
    if (code == CURLE_OK && !m_state.bBodyStarted)
        startHttpBody(m_state);
    // Checked ahead of the general failure below: a hop stopped by the bound also ends with a
    // write error, and its body must be dropped here, not kept by endEarly.
    if (m_state.bPastBodyBound)
    {
        dropBodyPastBound();
        return false;
    }
    if (m_state.bRangeElsewhere)
    {
        endRangeElsewhere();
        return false;
    }
    // A fault of the writer is left out, since the writer has dropped its body by then and
    // failBodyFile reports it further down.
    if (code != CURLE_OK && (!m_bodyFile || m_bodyFile->fault() == HttpBodyFileWriter::Fault::None))
    {
        // A transfer cut short is no answer; what its status line said is kept apart, for
        // callers that resume what arrived.
        m_response.brokenOffStatus = m_response.status;
        m_response.status = 0;
        // A cancelled transfer's caller wants nothing of it.
        if (m_bodyFile && code == CURLE_ABORTED_BY_CALLBACK)
            m_bodyFile->drop();
        else if (m_bodyFile)
            m_bodyFile->endEarly();
    }
    // Still open only after a whole answer, as a failed hop has closed the file by now. A fault
    // here, or in the finish that endEarly runs, is caught by the check that follows.
    if (m_bodyFile && m_bodyFile->isOpen())
        m_bodyFile->finish();
    if (m_bodyFile && m_bodyFile->fault() != HttpBodyFileWriter::Fault::None)
    {
        failBodyFile();
        return false;
    }
    if (code != CURLE_OK)
        return false;
    char* location = nullptr;
    // A redirect past maxRedirects or without a Location is handed back as the answer itself, with
    // its status, its body and CURLE_OK. CURLINFO_REDIRECT_URL gives an absolute address, relative
    // ones already resolved.
    if (!isHttpRedirect(m_response.status) || m_nHop >= m_request.maxRedirects ||
        curl_easy_getinfo(m_pEasy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || location == nullptr)
        return false;
    // A PUT answered by 303 goes on as a GET, and so does a POST answered by 302; a PUT answered
    // by 301 and a POST answered by 307 are repeated as they were.
    const bool becomesGet = m_response.status == 303 || (m_method == HttpMethod::Post && m_response.status != 307 &&
                                                         m_response.status != 308);
    if (becomesGet && m_method != HttpMethod::Get)
    {
        m_method = HttpMethod::Get;
        m_bDropBody = true;
    }
    // Copied, since the string belongs to the handle, which the caller may free before the next
    // hop. The request's parameters are not added again.
    m_strUrl = location;
    ++m_nHop;
    return true;
}
}
