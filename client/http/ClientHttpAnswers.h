#pragma once

#include "engine/memory/String.h"
#include "engine/script/NativeCharge.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace QUADRON
{
class UAsyncCall;

// The way back from request tasks to the main thread: an answer is posted to the owner's call
// queue and, when the queue runs it, handed to the owner's receiver. Once closed, answers still
// arriving or still queued are dropped, so nothing reaches an owner that is going away.
class ClientHttpAnswers : public std::enable_shared_from_this<ClientHttpAnswers>
{
public:
    using Receiver = std::function<void(std::int32_t id, const ZEPH::String& answer)>;

    ClientHttpAnswers(UAsyncCall& mainThreadQueue, Receiver receiver);

    // Any thread. The charge of what the answer holds goes once it is delivered or dropped.
    void post(std::int32_t id, ZEPH::String answer, std::shared_ptr<LUA_REGISTER::NativeCharge> charge = nullptr);

    // Main thread. After it returns no task touches the queue and the receiver is never called.
    void close();
    bool isOpen() const;

private:
    void deliver(std::int32_t id, const ZEPH::String& answer);

    mutable std::mutex m_lock;
    UAsyncCall* m_pQueue;
    Receiver m_receiver;
    std::atomic<bool> m_bOpen{true}; // written under the lock, read by deliver without it
};
}
