#include "platform/rudp/PeerServiceThread.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace RakNet
{
namespace
{
// Never destroyed: a peer may shut down while statics are destroyed at exit, and the thread
// waits without work once no host is left.
class Registry
{
public:
    void add(ServicedHost* host)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_hosts.push_back(host);
        if (!m_thread.joinable())
            m_thread = std::thread(&Registry::run, this);
        m_wake.notify_all();
    }

    // The thread holds the lock while it services, so nothing is serviced after this returns.
    void remove(ServicedHost* host)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_hosts.erase(std::remove(m_hosts.begin(), m_hosts.end(), host), m_hosts.end());
    }

private:
    void run()
    {
        // A batch thread does not preempt the thread it wakes beside: the caller that keeps its
        // host going itself is not interrupted every few milliseconds to be told so.
        const sched_param parameters{};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &parameters);
        std::unique_lock<std::mutex> lock(m_mutex);
        while (true)
        {
            if (m_hosts.empty())
            {
                m_wake.wait(lock);
                continue;
            }
            const auto now = std::chrono::steady_clock::now();
            auto next = now + std::chrono::seconds(1);
            for (ServicedHost* host : m_hosts)
                next = std::min(next, host->serviceIfDue(now));
            m_wake.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<ServicedHost*> m_hosts;
    std::thread m_thread;
};

Registry& registry()
{
    static Registry* const instance = new Registry;
    return *instance;
}
}

void PeerServiceThread::add(ServicedHost* host)
{
    registry().add(host);
}

void PeerServiceThread::remove(ServicedHost* host)
{
    registry().remove(host);
}
}
