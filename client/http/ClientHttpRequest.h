#pragma once

#include "client/http/ClientHttpAnswers.h"
#include "engine/memory/String.h"
#include "platform/http/HttpHeaders.h"

#include <cstdint>
#include <memory>
#include <vector>

struct lua_State;

namespace GameClient
{
struct StartParameter;
}

namespace Platform
{
class HttpTransferThread;
}

namespace QUADRON
{
// The scripts' and the error report's asynchronous requests to the platform's web services.
// Each request is built on the caller's thread and runs on the transfer thread beside every
// other request (none waits for another to end); its answer (the body on status 200, else
// {"status_code":N}) goes back through the installed answers to the main thread, and an id of
// 0 or below asks for no answer. A download writes its file on the task pool. The futures join
// the engine's pending list.
//
// The user's token ("Access-Token") goes only to the client HTTP host's scheme, host and port,
// and is dropped when a redirect leaves them. Paths that scripts give are confined to the game,
// root and cache folders. Past ScriptRequestSlots::Most requests under way (the error report
// aside) a request is answered {"status_code":0} at once and sent nowhere.
//
// chargedTo: the state of the script that asks, whose memory limit holds what the request and
// its answer hold (ScriptRequestCharge); past it the request is answered as a failed one, and a
// null state (the program's own request) is charged nothing.
class ClientHttpRequest
{
public:
    using List = std::vector<std::vector<ZEPH::String>>;
    using Args = std::vector<ZEPH::String>;

    static constexpr const char* JsonContentType = "application/json; charset=UTF-8";
    static constexpr int RequestTimeoutMs = 6000;
    static constexpr int FormTimeoutMs = 60000;

    // Main thread: the identity sent with every request and the way answers come back. Requests
    // made before, or after shutdown, still run but give no answer.
    static void install(const GameClient::StartParameter& start, std::shared_ptr<ClientHttpAnswers> answers);
    // Main thread: closes the answers; answers of requests still running are dropped.
    static void shutdown();
    // The thread of the requests (the process's shared one unless set; null sets it back).
    static void setTransferThread(Platform::HttpTransferThread* transfers);
    static Platform::HttpTransferThread& transferThread();
    // The answers of the last install, null when none or after shutdown.
    static std::shared_ptr<ClientHttpAnswers> installedAnswers();

    static void asyncGet(std::int32_t id, const ZEPH::String& url, const List& params, lua_State* chargedTo = nullptr);
    static void asyncPost(std::int32_t id, const ZEPH::String& url, const ZEPH::String& body, const List& params,
                          lua_State* chargedTo = nullptr);
    static void asyncPut(std::int32_t id, const ZEPH::String& url, const List& headers, const ZEPH::String& body,
                         const List& params, lua_State* chargedTo = nullptr);
    static void asyncDelete(std::int32_t id, const ZEPH::String& url, const List& params,
                            lua_State* chargedTo = nullptr);
    static void asyncDownload(std::int32_t id, const ZEPH::String& url, const ZEPH::String& path, const List& params,
                              lua_State* chargedTo = nullptr);
    static void asyncUpload(std::int32_t id, const ZEPH::String& url, const ZEPH::String& filePath, const List& params,
                            lua_State* chargedTo = nullptr);
    // Any thread. A fields text that is not a JSON object sends nothing.
    static void asyncReportError(std::int32_t id, const ZEPH::String& url, const ZEPH::String& fields,
                                 const char* data, std::int32_t dataLength, const ZEPH::String& fileName,
                                 const List& params);

    static void asyncGetByKey(const ZEPH::String& key, const Args& args, std::int32_t id, const List& params,
                              lua_State* chargedTo = nullptr);
    static void asyncPostByKey(const ZEPH::String& key, const Args& args, std::int32_t id, const ZEPH::String& body,
                               const List& params, lua_State* chargedTo = nullptr);
    static void asyncPutByKey(const ZEPH::String& key, const Args& args, std::int32_t id, const List& headers,
                              const ZEPH::String& body, const List& params, lua_State* chargedTo = nullptr);
    static void asyncDeleteByKey(const ZEPH::String& key, const Args& args, std::int32_t id, const List& params,
                                 lua_State* chargedTo = nullptr);
    static void asyncDownloadByKey(const ZEPH::String& key, const Args& args, std::int32_t id,
                                   const ZEPH::String& path, const List& params, lua_State* chargedTo = nullptr);
    static void asyncUploadByKey(const ZEPH::String& key, const Args& args, std::int32_t id,
                                 const ZEPH::String& filePath, const List& params, lua_State* chargedTo = nullptr);

    // "userId", "language", "Access-Token", "Content-Type", "Accept".
    static Platform::HttpHeaders makeHeaders(const ZEPH::String& contentType);
    // The client HTTP host followed by the named path with the arguments filled in; empty for an
    // empty or unknown key.
    static ZEPH::String makeUrlByKey(const ZEPH::String& key, const Args& args);
    static ZEPH::String getClientHttpHost();
};
}
