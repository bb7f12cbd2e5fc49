#include "client/http/ClientHttpAnswers.h"

#include "logic/asynccall/UAsyncCall.h"

#include <utility>

namespace QUADRON
{
ClientHttpAnswers::ClientHttpAnswers(UAsyncCall& mainThreadQueue, Receiver receiver)
    : m_pQueue(&mainThreadQueue), m_receiver(std::move(receiver))
{
}

void ClientHttpAnswers::post(std::int32_t id, ZEPH::String answer, std::shared_ptr<LUA_REGISTER::NativeCharge> charge)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bOpen.load(std::memory_order_relaxed))
        return;
    m_pQueue->noblockCall([self = shared_from_this(), id, answer = std::move(answer), charge = std::move(charge)] {
        self->deliver(id, answer);
    });
}

void ClientHttpAnswers::close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bOpen.store(false, std::memory_order_release);
    m_pQueue = nullptr;
}

bool ClientHttpAnswers::isOpen() const
{
    return m_bOpen.load(std::memory_order_acquire);
}

// Without the lock: a task posting at the same moment holds it while it signals the main thread,
// which would wake only to wait for it. The receiver never changes after construction.
void ClientHttpAnswers::deliver(std::int32_t id, const ZEPH::String& answer)
{
    if (m_bOpen.load(std::memory_order_acquire) && m_receiver)
        m_receiver(id, answer);
}
}
