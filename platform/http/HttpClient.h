#pragma once

#include "platform/http/HttpRequest.h"
#include "platform/taskpool/TaskPool.h"

#include <functional>

namespace Platform
{
// HTTP requests over libcurl. Only http and https addresses are reached; TLS peers and host
// names are verified against the system's certificates. Redirects are followed by this layer
// (so that credentials stay with their origin): 303, and 301 or 302 after a POST, continue as a
// GET without a body; the others repeat the request. A redirect to an address that is not http
// or https, or from https to plain http, ends the request as CURLE_UNSUPPORTED_PROTOCOL, status 0.
//
// A request whose headers hold a line break, or whose address is not http or https, is refused
// without a transfer: CURLE_BAD_FUNCTION_ARGUMENT or CURLE_UNSUPPORTED_PROTOCOL.
class HttpClient
{
public:
    using Completion = std::function<void(HttpResponse&& response)>;

    // On the calling thread.
    static HttpResponse perform(const HttpRequest& request);

    // Starts the transfer at once on the pool and calls the completion there with the response.
    // A stopping pool aborts the transfer (CURLE_ABORTED_BY_CALLBACK).
    static TaskFuture performAsync(HttpRequest request, Completion completion,
                                   TaskPool& pool = TaskPool::shared());
};
}
