#include "client/http/ClientHttpAnswers.h"

#include "logic/asynccall/UAsyncCall.h"

#include <utility>

namespace QUADRON
{
ClientHttpAnswers::ClientHttpAnswers(UAsyncCall& mainThreadQueue, Receiver receiver)
    : m_pQueue(&mainThreadQueue), m_receiver(std::move(receiver))
{
}

void ClientHttpAnswers::post(std::int32_t id, ZEPH::String answer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bOpen)
        return;
    m_pQueue->noblockCall([self = shared_from_this(), id, answer = std::move(answer)] { self->deliver(id, answer); });
}

void ClientHttpAnswers::close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bOpen = false;
    m_pQueue = nullptr;
}

bool ClientHttpAnswers::isOpen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bOpen;
}

void ClientHttpAnswers::deliver(std::int32_t id, const ZEPH::String& answer)
{
    Receiver receiver;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_bOpen)
            return;
        receiver = m_receiver;
    }
    if (receiver)
        receiver(id, answer);
}
}
