#include "client/http/ClientHttpRequest.h"
#include "client/world/Quadron.h"

namespace QUADRON
{
// The requests run off the main thread; their answers reach onHttpResponse in a later frame.
ZEPH::String Quadron::getClientHttpHost() { return ClientHttpRequest::getClientHttpHost(); }

void Quadron::httpAsyncGet(std::int32_t id, const ZEPH::String& url, const HttpPairs& params)
{
    ClientHttpRequest::asyncGet(id, url, params);
}

void Quadron::httpAsyncPost(std::int32_t id, const ZEPH::String& url, const ZEPH::String& body, const HttpPairs& params)
{
    ClientHttpRequest::asyncPost(id, url, body, params);
}

void Quadron::httpAsyncPut(std::int32_t id, const ZEPH::String& url, const HttpPairs& headers, const ZEPH::String& body,
                           const HttpPairs& params)
{
    ClientHttpRequest::asyncPut(id, url, headers, body, params);
}

void Quadron::httpAsyncDelete(std::int32_t id, const ZEPH::String& url, const HttpPairs& params)
{
    ClientHttpRequest::asyncDelete(id, url, params);
}

void Quadron::httpAsyncUpload(std::int32_t id, const ZEPH::String& url, const ZEPH::String& filePath,
                              const HttpPairs& params)
{
    ClientHttpRequest::asyncUpload(id, url, filePath, params);
}

void Quadron::httpAsyncDownload(std::int32_t id, const ZEPH::String& url, const ZEPH::String& filePath,
                                const HttpPairs& params)
{
    ClientHttpRequest::asyncDownload(id, url, filePath, params);
}

// The by-key forms send nothing for an empty key (the request class checks it).
void Quadron::httpGetByKey(const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id, const HttpPairs& params)
{
    ClientHttpRequest::asyncGetByKey(key, args, id, params);
}

void Quadron::httpPostByKey(const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                            const ZEPH::String& body, const HttpPairs& params)
{
    ClientHttpRequest::asyncPostByKey(key, args, id, body, params);
}

void Quadron::httpPutByKey(const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id, const HttpPairs& headers,
                           const ZEPH::String& body, const HttpPairs& params)
{
    ClientHttpRequest::asyncPutByKey(key, args, id, headers, body, params);
}

void Quadron::httpDeleteByKey(const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                              const HttpPairs& params)
{
    ClientHttpRequest::asyncDeleteByKey(key, args, id, params);
}

void Quadron::httpUploadByKey(const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                              const ZEPH::String& filePath, const HttpPairs& params)
{
    ClientHttpRequest::asyncUploadByKey(key, args, id, filePath, params);
}

void Quadron::httpDownloadByKey(const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                                const ZEPH::String& filePath, const HttpPairs& params)
{
    ClientHttpRequest::asyncDownloadByKey(key, args, id, filePath, params);
}
}
