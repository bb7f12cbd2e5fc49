#include "engine/thread/UThreadBase.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"

#include <future>
#include <system_error>

namespace ZEPH
{
namespace
{
// The texts std::thread::join gives for the cases that tryJoin refuses.
const char* joinErrorText(std::errc reason)
{
    static const std::system_error selfJoin(std::make_error_code(std::errc::resource_deadlock_would_occur));
    static const std::system_error notJoinable(std::make_error_code(std::errc::invalid_argument));
    return reason == std::errc::resource_deadlock_would_occur ? selfJoin.what() : notJoinable.what();
}
}

UThreadBase::~UThreadBase()
{
    if (getState() == Running)
        ZEPH_LOG_WARNING("UThread %s is destructed while it's still running", m_strName.c_str());
    // An owner that forgot to join still gets a finished thread, never one left running unowned.
    m_thread.join();
}

bool UThreadBase::start()
{
    const State state = getState();
    switch (state)
    {
    case NotStarted:
        break;
    case Empty:
        ZEPH_LOG_ERROR("Failed to start UThread: UThread is empty");
        return false;
    case Running:
        ZEPH_LOG_ERROR("Failed to start UThread: UThread is already running");
        return false;
    case Joined:
        ZEPH_LOG_ERROR("Failed to start UThread: UThread is already joined");
        return false;
    case Detached:
        ZEPH_LOG_ERROR("Failed to start UThread: UThread is already detached");
        return false;
    default:
        ZEPH_LOG_ERROR("Failed to start UThread: Unknown UThread status %d", static_cast<int>(state));
        return false;
    }
    // The new thread stores its id and enters run before start returns, so that the id is in
    // place for its body and the owner, and an owner that destroys the object at once cannot
    // race the thread's virtual call. The thread's profiler scope takes a copy of the name:
    // setName may change the member meanwhile.
    m_pEntered = std::make_shared<std::promise<void>>();
    std::future<void> entered = m_pEntered->get_future();
    const bool started = m_thread.start(m_strName,
                                        [this, name = m_strName]
                                        {
                                            ZEPH_PROFILE_THREAD(name.c_str());
                                            m_nThreadId.store(Platform::Thread::currentId(), std::memory_order_release);
                                            run();
                                        });
    if (!started)
    {
        ZEPH_LOG_ERROR("%s", m_thread.startError().c_str());
        return false;
    }
    entered.wait();
    m_eState.store(Running, std::memory_order_release);
    setName(m_strName);
    setPriority(m_nPriority);
    return true;
}

void UThreadBase::run()
{
    m_eState.store(Running, std::memory_order_release);
    // Keeps its own share: start may return and the owner go on as soon as this is set.
    const std::shared_ptr<std::promise<void>> entered = m_pEntered;
    entered->set_value();
    m_body();
}

bool UThreadBase::assertCanStop() const
{
    const State state = getState();
    switch (state)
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
        ZEPH_LOG_ERROR("Failed to stop UThread: UThread is already joined");
        break;
    case Detached:
        ZEPH_LOG_ERROR("Failed to stop UThread: UThread is already detached");
        break;
    default:
        ZEPH_LOG_ERROR("Failed to stop UThread: Unknown UThread status %d", static_cast<int>(state));
        break;
    }
    return false;
}

void UThreadBase::stop()
{
    if (!assertCanStop())
        return;
    raiseStopFlag();
    tryJoin();
}

bool UThreadBase::tryJoin()
{
    const std::uint64_t threadId = storedThreadId();
    if (threadId != 0 && threadId == Platform::Thread::currentId())
    {
        // Marking the thread joined here would leave a joinable thread that nobody joins.
        ZEPH_LOG_ERROR("%s", joinErrorText(std::errc::resource_deadlock_would_occur));
        return false;
    }
    if (threadId == 0 || !m_thread.joinable())
    {
        ZEPH_LOG_ERROR("%s", joinErrorText(std::errc::invalid_argument));
        m_eState.store(Joined, std::memory_order_release);
        return false;
    }
    m_thread.join();
    m_nThreadId.store(0, std::memory_order_release);
    m_eState.store(Joined, std::memory_order_release);
    return true;
}
}
