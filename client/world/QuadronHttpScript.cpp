/*
 * Gives scripts their asynchronous HTTP calls by passing each one to ClientHttpRequest. Two
 * families cover the same operations: one takes a full address, the other a key with path
 * arguments. The Lua state comes first in these methods and goes last to the request class.
 * Nothing is returned for a request; the script recognises the answer by the id it supplied.
 */
#include "client/http/ClientHttpRequest.h"
#include "client/world/Quadron.h"

namespace QUADRON
{
// The requests run off the main thread; their answers reach onHttpResponse in a later frame.
ZEPH::String Quadron::getClientHttpHost() { return ClientHttpRequest::getClientHttpHost(); }

// The id is chosen by the caller and not checked here, so requests under way at the same time need
// different ids if their answers are to be told apart.
void Quadron::httpAsyncGet(lua_State* L, std::int32_t id, const ZEPH::String& url, const HttpPairs& params)
{
    ClientHttpRequest::asyncGet(id, url, params, L);
}

void Quadron::httpAsyncPost(lua_State* L, std::int32_t id, const ZEPH::String& url, const ZEPH::String& body,
                            const HttpPairs& params)
{
    ClientHttpRequest::asyncPost(id, url, body, params, L);
}

// The put forms are the ones that accept headers; they stand before the body here and in the
// request class, while the query parameters follow it.
void Quadron::httpAsyncPut(lua_State* L, std::int32_t id, const ZEPH::String& url, const HttpPairs& headers,
                           const ZEPH::String& body, const HttpPairs& params)
{
    ClientHttpRequest::asyncPut(id, url, headers, body, params, L);
}

void Quadron::httpAsyncDelete(lua_State* L, std::int32_t id, const ZEPH::String& url, const HttpPairs& params)
{
    ClientHttpRequest::asyncDelete(id, url, params, L);
}

// Takes the path of a local file in place of a body. The call returns before the transfer is done,
// so the file should stay in place until the answer arrives.
void Quadron::httpAsyncUpload(lua_State* L, std::int32_t id, const ZEPH::String& url, const ZEPH::String& filePath,
                              const HttpPairs& params)
{
    ClientHttpRequest::asyncUpload(id, url, filePath, params, L);
}

// The file at the given path is not ready when this returns; a script should wait for the answer
// with its id before using it.
void Quadron::httpAsyncDownload(lua_State* L, std::int32_t id, const ZEPH::String& url, const ZEPH::String& filePath,
                                const HttpPairs& params)
{
    ClientHttpRequest::asyncDownload(id, url, filePath, params, L);
}

// The by-key forms send nothing for an empty key (the request class checks it).
void Quadron::httpGetByKey(lua_State* L, const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                           const HttpPairs& params)
{
    ClientHttpRequest::asyncGetByKey(key, args, id, params, L);
}

// In the by-key forms the id follows the key and path arguments, whereas the address forms start
// with it. Mind the order when adding a form.
void Quadron::httpPostByKey(lua_State* L, const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                            const ZEPH::String& body, const HttpPairs& params)
{
    ClientHttpRequest::asyncPostByKey(key, args, id, body, params, L);
}

void Quadron::httpPutByKey(lua_State* L, const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                           const HttpPairs& headers, const ZEPH::String& body, const HttpPairs& params)
{
    ClientHttpRequest::asyncPutByKey(key, args, id, headers, body, params, L);
}

void Quadron::httpDeleteByKey(lua_State* L, const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                              const HttpPairs& params)
{
    ClientHttpRequest::asyncDeleteByKey(key, args, id, params, L);
}

void Quadron::httpUploadByKey(lua_State* L, const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                              const ZEPH::String& filePath, const HttpPairs& params)
{
    ClientHttpRequest::asyncUploadByKey(key, args, id, filePath, params, L);
}

// Differs from httpAsyncDownload only in how the address is given: the key and its arguments take
// the place of the url.
void Quadron::httpDownloadByKey(lua_State* L, const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                                const ZEPH::String& filePath, const HttpPairs& params)
{
    ClientHttpRequest::asyncDownloadByKey(key, args, id, filePath, params, L);
}
}
