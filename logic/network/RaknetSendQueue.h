#pragma once

#include "logic/network/DataPacket.h"
#include "logic/network/RaknetInstance.h"

#include <readerwriterqueue/readerwriterqueue.h>

#include <cstdint>
#include <memory>

namespace QUADRON
{
// The send requests from the main thread (the one producer) to the transport thread (the one
// consumer), without a lock; it grows as it must and never refuses.
struct RaknetInstance::SendQueue
{
    static constexpr std::size_t InitialRoom = 510;

    struct Request
    {
        std::uint64_t session = 0;
        std::shared_ptr<DataPacket> packet;
    };

    moodycamel::ReaderWriterQueue<Request> requests{InitialRoom};
};
}
