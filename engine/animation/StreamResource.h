#pragma once

#include "engine/resource/Resource.h"
#include "engine/stream/DataStream.h"

#include <memory>
#include <mutex>

namespace ZEPH
{
// A resource read from one file stream (skeletons, animations): prepare opens the file named
// like the resource, or asks for its download when there is none, and parses it under the
// resource's prepare lock. Unprepare releases the stream.
class StreamResource : public Resource
{
public:
    using Resource::Resource;

    // Prepares from a stream handed in (tests, tools) as the file step would from the opened file.
    bool prepareFromStream(std::unique_ptr<DataStream> stream);

protected:
    bool prepareImpl() override;
    void unprepareImpl() override { m_pStream.reset(); }
    // Parses m_pStream; false, with everything made so far dropped, when it cannot.
    virtual bool parseGuarded() = 0;

    std::unique_ptr<DataStream> m_pStream;

private:
    std::mutex m_prepareLock;
};
}
