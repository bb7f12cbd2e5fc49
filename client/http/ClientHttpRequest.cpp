/*
 * Starts HTTP requests for scripts and sends their answers back by request id. install publishes a
 * context with the base address, language, user and answer channel; a request works from a
 * snapshot of it, so a later install or shutdown does not change one already being built. The
 * async methods build a request and hand it to startClientHttp, which checks it, takes a slot and
 * a charge for it and starts the transfer. When the response arrives, its body, the result of a
 * finish step or a small status text is posted to the answer channel, which brings it to the main
 * thread. The ByKey methods first turn a key into an address and then take the same path.
 */
#include "client/http/ClientHttpRequest.h"

#include "client/http/ErrorReportForm.h"
#include "client/http/ScriptRequestCharge.h"
#include "client/http/ScriptRequestSlots.h"
#include "client/httpapi/HttpApiPaths.h"
#include "client/start/StartParameter.h"
#include "engine/http/PendingHttpFutures.h"
#include "engine/log/Log.h"
#include "logic/scriptlib/misc/ScriptFilePath.h"
#include "platform/fs/DurableFile.h"
#include "platform/http/HttpTransferThread.h"
#include "platform/taskpool/TaskPool.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace QUADRON
{
namespace
{
// Filled in once and then shared as const, so readers need no lock for its fields. A change of
// user or address means publishing a new context, never editing the current one.
struct ClientHttpContext
{
    ZEPH::String baseUrl;
    // The base address's origin, read once at install: every request is compared with it.
    Platform::HttpUrl::Origin baseOrigin;
    // Stays false when the base address has no readable origin. isClientHost then matches nothing,
    // and the token is taken off every request startClientHttp sends.
    bool bHasBaseOrigin = false;
    ZEPH::String lang;
    ZEPH::String userToken;
    std::uint64_t userId = 0;
    // Null until install and after shutdown; answerClientHttp then drops what it is given.
    std::shared_ptr<ClientHttpAnswers> answers;
};

// Selects the wording of the failure log and exempts ReportError from the slot bound. The HTTP
// method is set separately: Download is sent as a Get, Upload and ReportError as a Post.
enum class ClientHttpKind
{
    Get,
    Post,
    Put,
    Delete,
    Download,
    Upload,
    ReportError,
};

// Guards the two pointers below, not what they point to. It is held just long enough to copy or
// swap them.
std::mutex g_clientHttpLock;
// Starts as an empty context and is replaced by another one at shutdown, so callers dereference
// the snapshot without a null check.
std::shared_ptr<const ClientHttpContext> g_clientHttpContext = std::make_shared<ClientHttpContext>();
// Not owned. Null selects the process's shared transfer thread.
Platform::HttpTransferThread* g_clientHttpTransfers = nullptr;
std::atomic<std::uint64_t> g_clientHttpDownloadCounter{0};

constexpr const char* kAccessTokenHeader = "Access-Token";

// The copy is made under the lock and keeps the context alive for its holder, even if install
// replaces it a moment later.
std::shared_ptr<const ClientHttpContext> currentClientHttpContext()
{
    std::lock_guard<std::mutex> guard(g_clientHttpLock);
    return g_clientHttpContext;
}

// The reference is used after the lock is released, so a thread object given to setTransferThread
// must outlive the calls that may still be using it.
Platform::HttpTransferThread& currentClientHttpTransfers()
{
    std::lock_guard<std::mutex> guard(g_clientHttpLock);
    return g_clientHttpTransfers != nullptr ? *g_clientHttpTransfers : Platform::HttpTransferThread::shared();
}

// Copied by size, so zero bytes inside the text are kept. bodyAnswer, on the way back, cuts at the
// first one.
std::string toStdText(const ZEPH::String& text)
{
    return std::string(text.data(), text.size());
}

// Strings 0 and 1 of each entry; an entry with fewer is taken as name and empty value, or
// skipped when it has no name at all.
std::vector<Platform::HttpParameter> toClientHttpParameters(const ClientHttpRequest::List& params)
{
    std::vector<Platform::HttpParameter> parameters;
    for (const auto& entry : params)
    {
        if (entry.empty())
            continue;
        // Strings after the second are ignored. The result is a list, so entries with the same
        // name are all kept, in their order.
        parameters.push_back({toStdText(entry[0]), entry.size() > 1 ? toStdText(entry[1]) : std::string()});
    }
    return parameters;
}

// At most this much of a failed answer goes to the log, with its size: a server's answer may be
// of any size.
constexpr std::size_t kLoggedAnswerBytes = 256;

// A script's address may carry a signed token, or its own copy of the user's: the log shows it
// redacted.
std::string loggedAddress(const ZEPH::String& url)
{
    return Platform::HttpUrl::redacted(std::string_view(url.data(), url.size()));
}

void logClientHttpFailure(ClientHttpKind kind, const ZEPH::String& url, const Platform::HttpResponse& response)
{
    const std::string address = loggedAddress(url);
    const int code = response.curlCode;
    const int status = static_cast<int>(response.status);
    // The precision of %.*s must be an int, and the cap makes the cast fit for a body of any size.
    // A body of 1000 bytes shows at most its first 256 and is logged as 1000 bytes; the output
    // also ends at a zero byte.
    const int shown = static_cast<int>(std::min(response.body.size(), kLoggedAnswerBytes));
    const unsigned long long size = response.body.size();
    switch (kind)
    {
    // A download is a Get on the wire and shares its message. Only upload and error report
    // failures show part of the body.
    case ClientHttpKind::Get:
    case ClientHttpKind::Download:
        ZEPH_LOG_ERROR("http get request(%s) error, curl code : %d, http status code : %d", address.c_str(), code,
                       status);
        break;
    case ClientHttpKind::Post:
        ZEPH_LOG_ERROR("http post request(%s) error, curl code : %d, http status code : %d", address.c_str(), code,
                       status);
        break;
    case ClientHttpKind::Put:
        ZEPH_LOG_ERROR("http put request(%s) error, curl code : %d, http status code : %d", address.c_str(), code,
                       status);
        break;
    case ClientHttpKind::Delete:
        ZEPH_LOG_ERROR("http delete request(%s) error, curl code : %d, http status code : %d", address.c_str(), code,
                       status);
        break;
    case ClientHttpKind::Upload:
        ZEPH_LOG_ERROR("http upload request(%s) error, curl code : %d, http status code : %d, msg: %.*s (%llu bytes)",
                       address.c_str(), code, status, shown, response.body.c_str(), size);
        break;
    case ClientHttpKind::ReportError:
        ZEPH_LOG_ERROR("http report error(%s) error, curl code : %d, http status code : %d, msg: %.*s (%llu bytes)",
                       address.c_str(), code, status, shown, response.body.c_str(), size);
        break;
    }
}

// A status of 404 gives {"status_code":404}. The value 0 is used here for requests that were
// refused before any transfer started. The longest int makes 27 characters, well within the
// buffer.
ZEPH::String statusCodeAnswer(long status)
{
    char text[48];
    std::snprintf(text, sizeof(text), "{\"status_code\":%d}", static_cast<int>(status));
    return ZEPH::String(text);
}

// Gives {"code":1, "data":{}} for a file that was written and code 0 for one that was not. It is
// used after a status 200; other statuses go through statusCodeAnswer.
ZEPH::String downloadCodeAnswer(int code)
{
    char text[48];
    std::snprintf(text, sizeof(text), "{\"code\":%d, \"data\":{}}", code);
    return ZEPH::String(text);
}

void answerClientHttp(const std::shared_ptr<ClientHttpAnswers>& answers, std::int32_t id, ZEPH::String answer,
                      ScriptRequestCharge::Held charge = nullptr)
{
    // An id of 0 or less means that no answer is wanted. The charge was passed by value, so when
    // nothing is posted it is let go as this call returns.
    if (id > 0 && answers)
        answers->post(id, std::move(answer), std::move(charge));
}

// The body as the scripts see it: up to its first zero byte.
ZEPH::String bodyAnswer(const std::string& body)
{
    return ZEPH::String(body.c_str());
}

// Written beside the target under a name of its own and durably replaced over it, so a failed
// or concurrent download, a crash or a power loss never leaves a half-written file at the path.
bool writeDownloadedFile(const std::string& path, const std::string& body)
{
    // The counter gives each download in this process its own name, such as "a.png.download0" and
    // then "a.png.download1", so two downloads to one path do not write into the same temporary
    // file. Relaxed order is enough because only the uniqueness of the number matters.
    const std::string temporary =
        path + ".download" + std::to_string(g_clientHttpDownloadCounter.fetch_add(1, std::memory_order_relaxed));
    if (Platform::DurableFile::replace(path, temporary, body.data(), body.size()))
        return true;
    ZEPH_LOG_ERROR("http download: cannot write %s", path.c_str());
    return false;
}

// Compares parsed origins, not the beginning of the text. An address whose origin cannot be read
// counts as foreign.
bool isClientHost(const ClientHttpContext& context, const std::string& url)
{
    Platform::HttpUrl::Origin origin;
    return context.bHasBaseOrigin && Platform::HttpUrl::originOf(url, origin) && origin == context.baseOrigin;
}

// Common steps of every kind: refuse unsafe headers, keep the token with the client host, start
// the transfer and park its future. finish turns a status 200 response into the answer on the
// task pool: it may write to the disk, which on the transfer thread would hold back every other
// transfer.
using ClientHttpFinish = std::function<ZEPH::String(const Platform::HttpResponse& response)>;

void startClientHttp(lua_State* chargedTo, ClientHttpKind kind, std::int32_t id, const ZEPH::String& url,
                     Platform::HttpRequest request, const ClientHttpContext& context, ClientHttpFinish finish = nullptr)
{
    // A copy of its own, because the callback below may run after the caller has let go of the
    // context.
    std::shared_ptr<ClientHttpAnswers> answers = context.answers;
    // Checked first, before a slot or a charge is taken, so a refusal here has nothing to give
    // back.
    if (const auto* unsafe = request.headers.firstUnsafe())
    {
        ZEPH_LOG_ERROR("http request(%s) refused: header \"%s\" has a line break or an invalid name",
                       loggedAddress(url).c_str(), unsafe->first.c_str());
        answerClientHttp(answers, id, statusCodeAnswer(0));
        return;
    }
    // The error report is the program's own, sent once a crash: only scripts' requests are held to the bound.
    ScriptRequestSlots::Slot slot;
    // Only a view into url, for use during this call. The callback copies url itself, since it
    // outlives the caller's reference.
    const std::string_view address(url.data(), url.size());
    // An empty slot means the request is refused, which the script sees as status 0. A slot that
    // was taken is given back by its destructor on the early return below, or by the callback.
    if (kind != ClientHttpKind::ReportError && !(slot = ScriptRequestSlots::take(address)))
    {
        answerClientHttp(answers, id, statusCodeAnswer(0));
        return;
    }
    // Runs after the caller has added its headers, so a token header that a script set itself is
    // removed for a foreign origin as well.
    if (!isClientHost(context, request.url))
        request.headers.remove(kAccessTokenHeader);
    // The check above looks only at the request's first address, so the header is also named to
    // the transfer as belonging to that origin.
    request.originBoundHeaders.push_back(kAccessTokenHeader);
    // Must come before the start below, which moves the request away. A null result means the
    // charge was not granted, and the request is not sent.
    ScriptRequestCharge::Held held = ScriptRequestCharge::attach(chargedTo, request, address);
    if (!held)
    {
        answerClientHttp(answers, id, statusCodeAnswer(0));
        return;
    }
    // The slot and the charge move into the callback and live as long as the transfer needs them.
    // The lambda is mutable because it gives both away.
    Platform::TaskFuture future = currentClientHttpTransfers().start(
        std::move(request), [kind, id, url, answers = std::move(answers), finish = std::move(finish),
                             slot = std::move(slot),
                             held = std::move(held)](Platform::HttpResponse&& response) mutable {
            // Given back before the answer is made, so a slow finish step or file write does not
            // keep the next request waiting for a slot.
            slot.reset();
            // The answer's holders take the charge on; the transfer keeps none of it.
            ScriptRequestCharge::Held charge = std::move(held);
            if (finish && response.status == 200)
            {
                // The response moves into the task whole, and the charge with it, so its memory
                // stays accounted for until the answer is delivered or dropped. The task's own
                // future is parked like that of the transfer.
                ZEPH::PendingHttpFutures::addToCurrent(Platform::TaskPool::shared().start(
                    [id, answers, finish, response = std::move(response), charge = std::move(charge)]() mutable {
                        answerClientHttp(answers, id, finish(response), std::move(charge));
                    }));
                return;
            }
            // Only 200 counts as success. A 204, for instance, is logged as a failure and answered
            // with its status code.
            if (response.status == 200)
            {
                answerClientHttp(answers, id, bodyAnswer(response.body), std::move(charge));
                return;
            }
            logClientHttpFailure(kind, url, response);
            // The script gets the status but not the body. No charge goes with this short text;
            // the one held ends with the callback.
            answerClientHttp(answers, id, statusCodeAnswer(response.status));
        });
    ZEPH::PendingHttpFutures::addToCurrent(std::move(future));
}

// The token is set here without looking at the address; startClientHttp takes it off when the
// request goes to another origin.
Platform::HttpHeaders clientHttpHeaders(const ClientHttpContext& context, std::string_view contentType)
{
    Platform::HttpHeaders headers;
    headers.set("userId", std::to_string(context.userId));
    headers.set("language", std::string_view(context.lang.data(), context.lang.size()));
    headers.set(kAccessTokenHeader, std::string_view(context.userToken.data(), context.userToken.size()));
    headers.set("Content-Type", contentType);
    headers.set("Accept", ClientHttpRequest::JsonContentType);
    return headers;
}

// Builds the part that all kinds share. Bodies, forms and extra headers are added by the caller
// afterwards, before startClientHttp looks at the request.
Platform::HttpRequest makeClientHttpRequest(Platform::HttpMethod method, const ZEPH::String& url,
                                            const ClientHttpRequest::List& params, std::string_view contentType,
                                            int timeoutMs, const ClientHttpContext& context)
{
    Platform::HttpRequest request;
    request.method = method;
    request.url = toStdText(url);
    request.parameters = toClientHttpParameters(params);
    request.headers = clientHttpHeaders(context, contentType);
    request.timeout = std::chrono::milliseconds(timeoutMs);
    return request;
}

// On false the id has already been answered with status 0, so the caller just returns. systemPath
// is for use only on true.
bool confineClientHttpPath(const ZEPH::String& path, const char* function, std::string& systemPath,
                           const ClientHttpContext& context, std::int32_t id)
{
    if (ScriptFilePath::confine(path, function, systemPath))
        return true;
    answerClientHttp(context.answers, id, statusCodeAnswer(0));
    return false;
}
}

void ClientHttpRequest::install(const GameClient::StartParameter& start, std::shared_ptr<ClientHttpAnswers> answers)
{
    // Filled in before it is published, so no other thread sees a half-set context.
    auto context = std::make_shared<ClientHttpContext>();
    context->baseUrl = start.baseUrl;
    context->lang = start.lang;
    context->userToken = start.userToken;
    context->userId = start.userId;
    context->bHasBaseOrigin = Platform::HttpUrl::originOf(
        std::string_view(context->baseUrl.data(), context->baseUrl.size()), context->baseOrigin);
    context->answers = std::move(answers);
    // Declared outside the locked block, so the old context is closed and released after the lock
    // is free. close takes the channel's own lock, and the two are never held together here.
    std::shared_ptr<const ClientHttpContext> previous;
    {
        std::lock_guard<std::mutex> guard(g_clientHttpLock);
        previous = std::move(g_clientHttpContext);
        g_clientHttpContext = std::move(context);
    }
    // Installing again with the same channel, say after a change of user, must not close it: a
    // closed channel stays closed and would drop all later answers. The current context is asked
    // because the local pointer was moved from.
    if (previous && previous->answers && previous->answers != currentClientHttpContext()->answers)
        previous->answers->close();
}

void ClientHttpRequest::shutdown()
{
    std::shared_ptr<const ClientHttpContext> previous;
    {
        std::lock_guard<std::mutex> guard(g_clientHttpLock);
        previous = std::move(g_clientHttpContext);
        // An empty context, not null, so a request made after shutdown still finds one to read;
        // its answer has nowhere to go.
        g_clientHttpContext = std::make_shared<ClientHttpContext>();
    }
    // Transfers under way are not stopped here. Their callbacks still hold the channel, and what
    // they post to it is dropped once it is closed.
    if (previous && previous->answers)
        previous->answers->close();
}

// Affects requests started from now on; earlier ones stay on the thread that took them. Null goes
// back to the shared thread.
void ClientHttpRequest::setTransferThread(Platform::HttpTransferThread* transfers)
{
    std::lock_guard<std::mutex> guard(g_clientHttpLock);
    g_clientHttpTransfers = transfers;
}

Platform::HttpTransferThread& ClientHttpRequest::transferThread()
{
    return currentClientHttpTransfers();
}

std::shared_ptr<ClientHttpAnswers> ClientHttpRequest::installedAnswers()
{
    return currentClientHttpContext()->answers;
}

// Uses the context of this moment: headers already made do not follow a later install.
Platform::HttpHeaders ClientHttpRequest::makeHeaders(const ZEPH::String& contentType)
{
    return clientHttpHeaders(*currentClientHttpContext(), std::string_view(contentType.data(), contentType.size()));
}

ZEPH::String ClientHttpRequest::getClientHttpHost()
{
    return currentClientHttpContext()->baseUrl;
}

// An empty or unknown key gives an empty address. Otherwise the host and the filled path are
// joined as they stand, with nothing put between them.
ZEPH::String ClientHttpRequest::makeUrlByKey(const ZEPH::String& key, const Args& args)
{
    if (key.empty())
        return ZEPH::String();
    const auto path = GameClient::HttpApiPaths::find(std::string_view(key.data(), key.size()));
    if (!path)
        return ZEPH::String();
    // The host's scheme is kept: the token travels with these requests.
    return getClientHttpHost() + GameClient::HttpApiPaths::fillPath(*path, args);
}

// The url is passed twice: inside the request for the transfer, and by itself for the slot, the
// charge and the log.
void ClientHttpRequest::asyncGet(std::int32_t id, const ZEPH::String& url, const List& params, lua_State* chargedTo)
{
    const auto context = currentClientHttpContext();
    startClientHttp(
        chargedTo, ClientHttpKind::Get, id, url,
        makeClientHttpRequest(Platform::HttpMethod::Get, url, params, JsonContentType, RequestTimeoutMs, *context),
        *context);
}

void ClientHttpRequest::asyncPost(std::int32_t id, const ZEPH::String& url, const ZEPH::String& body,
                                  const List& params, lua_State* chargedTo)
{
    const auto context = currentClientHttpContext();
    auto request =
        makeClientHttpRequest(Platform::HttpMethod::Post, url, params, JsonContentType, RequestTimeoutMs, *context);
    // Set after the common part and before startClientHttp, so the body is already in the request
    // when it is charged.
    request.body = toStdText(body);
    startClientHttp(chargedTo, ClientHttpKind::Post, id, url, std::move(request), *context);
}

void ClientHttpRequest::asyncPut(std::int32_t id, const ZEPH::String& url, const List& headers,
                                 const ZEPH::String& body, const List& params, lua_State* chargedTo)
{
    const auto context = currentClientHttpContext();
    auto request =
        makeClientHttpRequest(Platform::HttpMethod::Put, url, params, JsonContentType, RequestTimeoutMs, *context);
    // Added after the default headers and before startClientHttp, so its name check and its token
    // rule cover the script's headers too.
    for (const auto& entry : headers)
    {
        if (entry.empty())
            continue;
        request.headers.set(toStdText(entry[0]), entry.size() > 1 ? toStdText(entry[1]) : std::string());
    }
    request.body = toStdText(body);
    startClientHttp(chargedTo, ClientHttpKind::Put, id, url, std::move(request), *context);
}

void ClientHttpRequest::asyncDelete(std::int32_t id, const ZEPH::String& url, const List& params, lua_State* chargedTo)
{
    const auto context = currentClientHttpContext();
    startClientHttp(
        chargedTo, ClientHttpKind::Delete, id, url,
        makeClientHttpRequest(Platform::HttpMethod::Delete, url, params, JsonContentType, RequestTimeoutMs, *context),
        *context);
}

void ClientHttpRequest::asyncDownload(std::int32_t id, const ZEPH::String& url, const ZEPH::String& path,
                                      const List& params, lua_State* chargedTo)
{
    const auto context = currentClientHttpContext();
    std::string systemPath;
    // The path is checked before anything is sent, so a refused path costs no transfer.
    if (!confineClientHttpPath(path, "ClientHttpRequest::asyncDownload", systemPath, *context, id))
        return;
    // The finish step keeps its own copy of systemPath, because it runs on the task pool after
    // this call has returned. The script can get three forms of answer: code 1 when the file was
    // written, code 0 when the write failed, and a text such as {"status_code":404} for any status
    // but 200.
    startClientHttp(
        chargedTo, ClientHttpKind::Download, id, url,
        makeClientHttpRequest(Platform::HttpMethod::Get, url, params, JsonContentType, RequestTimeoutMs, *context),
        *context, [systemPath](const Platform::HttpResponse& response) {
            return downloadCodeAnswer(writeDownloadedFile(systemPath, response.body) ? 1 : 0);
        });
}

void ClientHttpRequest::asyncUpload(std::int32_t id, const ZEPH::String& url, const ZEPH::String& filePath,
                                    const List& params, lua_State* chargedTo)
{
    const auto context = currentClientHttpContext();
    std::string systemPath;
    if (!confineClientHttpPath(filePath, "ClientHttpRequest::asyncUpload", systemPath, *context, id))
        return;
    auto request =
        makeClientHttpRequest(Platform::HttpMethod::Post, url, params, "multipart/form-data", FormTimeoutMs, *context);
    request.headers.setIfAbsent("Expect", " ");
    request.multipartForm = true;
    Platform::HttpFormPart part;
    part.kind = Platform::HttpFormPart::Kind::File;
    part.name = "file";
    // For this file part the content is the path of the file, not its bytes.
    part.content = systemPath;
    part.contentType = "multipart/form-data";
    request.form.push_back(std::move(part));
    // No finish step is given, so the server's body itself is the answer on status 200.
    startClientHttp(chargedTo, ClientHttpKind::Upload, id, url, std::move(request), *context);
}

void ClientHttpRequest::asyncReportError(std::int32_t id, const ZEPH::String& url, const ZEPH::String& fields,
                                         const char* data, std::int32_t dataLength, const ZEPH::String& fileName,
                                         const List& params)
{
    const auto context = currentClientHttpContext();
    // A null pointer or a length of 0 or less gives an empty attachment. The test comes before the
    // cast, which would turn a negative length into a huge size.
    const std::string_view attached =
        data != nullptr && dataLength > 0 ? std::string_view(data, static_cast<std::size_t>(dataLength)) : std::string_view();
    auto request =
        makeClientHttpRequest(Platform::HttpMethod::Post, url, params, "multipart/form-data", FormTimeoutMs, *context);
    // When the form cannot be built, nothing is sent and the id gets no answer.
    if (!ErrorReportForm::build(std::string_view(fields.data(), fields.size()), attached,
                                std::string_view(fileName.data(), fileName.size()), request.form))
        return;
    request.multipartForm = true;
    // No script state is charged, and the kind exempts the report from the slot bound.
    startClientHttp(nullptr, ClientHttpKind::ReportError, id, url, std::move(request), *context);
}

void ClientHttpRequest::asyncGetByKey(const ZEPH::String& key, const Args& args, std::int32_t id, const List& params,
                                      lua_State* chargedTo)
{
    // An empty key does nothing and gives no answer. This holds for the other ByKey methods too.
    if (!key.empty())
        asyncGet(id, makeUrlByKey(key, args), params, chargedTo);
}

void ClientHttpRequest::asyncPostByKey(const ZEPH::String& key, const Args& args, std::int32_t id,
                                       const ZEPH::String& body, const List& params, lua_State* chargedTo)
{
    if (!key.empty())
        asyncPost(id, makeUrlByKey(key, args), body, params, chargedTo);
}

void ClientHttpRequest::asyncPutByKey(const ZEPH::String& key, const Args& args, std::int32_t id,
                                      const List& headers, const ZEPH::String& body, const List& params,
                                      lua_State* chargedTo)
{
    if (!key.empty())
        asyncPut(id, makeUrlByKey(key, args), headers, body, params, chargedTo);
}

void ClientHttpRequest::asyncDeleteByKey(const ZEPH::String& key, const Args& args, std::int32_t id,
                                         const List& params, lua_State* chargedTo)
{
    if (!key.empty())
        asyncDelete(id, makeUrlByKey(key, args), params, chargedTo);
}

void ClientHttpRequest::asyncDownloadByKey(const ZEPH::String& key, const Args& args, std::int32_t id,
                                           const ZEPH::String& path, const List& params, lua_State* chargedTo)
{
    // The path is passed on unchecked by this method: asyncDownload confines it, as asyncUpload
    // does for uploads.
    if (!key.empty())
        asyncDownload(id, makeUrlByKey(key, args), path, params, chargedTo);
}

void ClientHttpRequest::asyncUploadByKey(const ZEPH::String& key, const Args& args, std::int32_t id,
                                         const ZEPH::String& filePath, const List& params, lua_State* chargedTo)
{
    if (!key.empty())
        asyncUpload(id, makeUrlByKey(key, args), filePath, params, chargedTo);
}
}
