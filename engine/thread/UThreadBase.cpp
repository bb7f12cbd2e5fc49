#include "engine/thread/UThreadBase.h"

#include "engine/log/Log.h"

#include <future>
#include <memory>

namespace ZEPH
{
UThreadBase::UThreadBase(const String& name)
    : m_strName(name)
{
}

UThreadBase::~UThreadBase()
{
    m_thread.join();
}

void UThreadBase::setFunction(Function function)
{
    m_function = std::move(function);
    if (getState() == Empty && m_function)
        m_eState.store(NotStarted, std::memory_order_release);
}

void UThreadBase::storePriority(std::int32_t value, Platform::ThreadPriority priority)
{
    m_nPriority = value;
    m_ePriority = priority;
}

void UThreadBase::start()
{
    switch (getState())
    {
    case Empty:
        ZEPH_LOG_ERROR("Failed to start UThread: UThread is empty");
        return;
    case Running:
        ZEPH_LOG_ERROR("Failed to start UThread: UThread is running");
        return;
    case Joined:
        ZEPH_LOG_ERROR("Failed to start UThread: UThread is joined");
        return;
    case Detached:
        ZEPH_LOG_ERROR("Failed to start UThread: UThread is detached");
        return;
    case NotStarted:
        break;
    }
    // The new thread reports its id before it runs the function, so that the id is in place
    // when start returns; the shared promise outlives whichever side finishes last.
    auto idReported = std::make_shared<std::promise<std::int64_t>>();
    std::future<std::int64_t> threadId = idReported->get_future();
    const bool started = m_thread.start(
        m_strName,
        [idReported, function = m_function]
        {
            idReported->set_value(static_cast<std::int64_t>(Platform::Thread::currentId()));
            function();
        },
        m_ePriority);
    if (!started)
    {
        ZEPH_LOG_ERROR("Failed to start UThread: the system refused the thread");
        return;
    }
    m_nThreadId.store(threadId.get(), std::memory_order_release);
    m_eState.store(Running, std::memory_order_release);
}

bool UThreadBase::assertCanStop() const
{
    switch (getState())
    {
    case Running:
        return true;
    case Empty:
        ZEPH_LOG_ERROR("Failed to stop UThread: UThread is empty");
        break;
    case NotStarted:
        ZEPH_LOG_ERROR("Failed to stop UThread: UThread is not started");
        break;
    case Joined:
        ZEPH_LOG_ERROR("Failed to stop UThread: UThread is joined");
        break;
    case Detached:
        ZEPH_LOG_ERROR("Failed to stop UThread: UThread is detached");
        break;
    }
    return false;
}

void UThreadBase::tryJoin()
{
    if (getState() != Running)
        return;
    m_thread.join();
    m_eState.store(Joined, std::memory_order_release);
}

void UThreadBase::detach()
{
    if (getState() != Running)
        return;
    m_thread.detach();
    m_eState.store(Detached, std::memory_order_release);
}

std::int64_t UThreadBase::getThreadId() const
{
    return getState() == Running ? m_nThreadId.load(std::memory_order_acquire) : -1;
}

bool UThreadBase::isCurrentThread() const
{
    return getThreadId() == static_cast<std::int64_t>(Platform::Thread::currentId());
}
}
