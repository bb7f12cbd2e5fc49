#include "platform/http/HttpTransferThread.h"

#include "platform/http/CurlGlobal.h"
#include "platform/http/HttpTransfer.h"
#include "platform/taskpool/TaskPool.h"
#include "platform/thread/Thread.h"

#include <curl/curl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Platform
{
namespace
{
// How long a round waits at most while transfers run: libcurl's timer shortens it, and the
// bound keeps a timer missed by clock rounding from stalling them. With none running the thread
// sleeps until a request or the stop wakes it.
constexpr int kTransferPollMs = 1000;
using TransferClock = std::chrono::steady_clock;
// Sockets handled per wait; more ready ones wait for the next round.
constexpr int kReadyPerRound = 64;

struct CurlMultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

struct HttpTransferJob
{
    HttpTransferJob(HttpRequest given, HttpClient::Completion then)
        : request(std::move(given)), completion(std::move(then)), transfer(request, nullptr, true)
    {
    }

    HttpRequest request;
    HttpClient::Completion completion;
    TaskDone done;
    CurlEasy handle;       // goes after the transfer's lists and form it points at
    HttpTransfer transfer; // refers to request
};
using HttpTransferJobs = std::vector<std::unique_ptr<HttpTransferJob>>;

// Hands the response to the completion, then turns the future ready: the job's captures go
// first, as a pool task's do.
void completeHttpTransferJob(std::unique_ptr<HttpTransferJob> job)
{
    HttpResponse response = std::move(job->transfer.response());
    HttpClient::Completion completion = std::move(job->completion);
    TaskDone done = job->done;
    job.reset();
    if (completion)
        completion(std::move(response));
    completion = nullptr;
    done.finish();
}

void refuseHttpTransferJob(std::unique_ptr<HttpTransferJob> job, CURLcode code, const char* message)
{
    HttpResponse& response = job->transfer.response();
    response = HttpResponse();
    response.curlCode = code;
    response.curlMessage = message;
    completeHttpTransferJob(std::move(job));
}
}

class HttpTransferThread::Loop
{
public:
    Loop()
        : m_multi(curl_multi_init()), m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
          m_pollFd(::epoll_create1(EPOLL_CLOEXEC))
    {
        epoll_event wakeUp{};
        wakeUp.events = EPOLLIN;
        wakeUp.data.fd = m_wakeFd;
        if (!m_multi || m_wakeFd < 0 || m_pollFd < 0 || ::epoll_ctl(m_pollFd, EPOLL_CTL_ADD, m_wakeFd, &wakeUp) != 0)
            return;
        curl_multi_setopt(m_multi.get(), CURLMOPT_MAXCONNECTS, MaxIdleConnections);
        // No limit on connections in use: libcurl would hold transfers beyond it back in a queue.
        curl_multi_setopt(m_multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, 0L);
        // libcurl says which sockets and when to look at, so a round runs only the transfers
        // whose sockets are ready instead of asking every socket of every transfer.
        curl_multi_setopt(m_multi.get(), CURLMOPT_SOCKETFUNCTION, &Loop::watchSocket);
        curl_multi_setopt(m_multi.get(), CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi.get(), CURLMOPT_TIMERFUNCTION, &Loop::setTimer);
        curl_multi_setopt(m_multi.get(), CURLMOPT_TIMERDATA, this);
        m_bRunning = m_thread.start("HttpTransfers", [this] { run(); });
    }

    // Aborts what runs and joins the thread. Completions that start requests meanwhile still
    // reach this object, so it stays whole until the thread has ended.
    void stop()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_bStopping)
                return;
            m_bStopping = true;
            if (m_bRunning)
                wake();
        }
        if (m_bRunning)
            m_thread.join();
    }

    ~Loop()
    {
        stop();
        // libcurl reports the sockets it closes at clean-up to the watch, which needs the set.
        m_multi.reset();
        if (m_wakeFd >= 0)
            ::close(m_wakeFd);
        if (m_pollFd >= 0)
            ::close(m_pollFd);
    }

    TaskFuture start(HttpRequest request, HttpClient::Completion completion)
    {
        auto job = std::make_unique<HttpTransferJob>(std::move(request), std::move(completion));
        TaskFuture future = job->done.future();
        bool running = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            running = m_bRunning;
            if (running && !m_bStopping)
            {
                // A list that was not empty has a wake-up on its way already.
                if (m_arrived.empty())
                    wake();
                m_arrived.push_back(std::move(job));
                return future;
            }
        }
        if (running)
            refuseHttpTransferJob(std::move(job), CURLE_ABORTED_BY_CALLBACK, "the HTTP transfer thread has stopped");
        else
            refuseHttpTransferJob(std::move(job), CURLE_FAILED_INIT, "no HTTP transfer thread");
        return future;
    }

private:
    void run()
    {
        for (;;)
        {
            HttpTransferJobs arrived;
            bool stopping = false;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                arrived.swap(m_arrived);
                stopping = m_bStopping;
            }
            for (std::unique_ptr<HttpTransferJob>& job : arrived)
                runHop(std::move(job));
            if (stopping)
            {
                abortRunning();
                return;
            }
            waitAndAct();
            collectEndedHops();
        }
    }

    // Waits for the sockets libcurl watches, the timer it set or a wake-up, then hands libcurl
    // what happened. The wait costs what is ready, not what is open.
    void waitAndAct()
    {
        int timeoutMs = m_running.empty() ? -1 : kTransferPollMs;
        if (m_bTimerSet)
        {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_timerDue - TransferClock::now());
            timeoutMs = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, kTransferPollMs));
        }
        epoll_event ready[kReadyPerRound];
        const int count = ::epoll_wait(m_pollFd, ready, kReadyPerRound, timeoutMs);
        int running = 0;
        for (int i = 0; i < count; ++i)
        {
            const int fd = ready[i].data.fd;
            const std::uint32_t happened = ready[i].events;
            if (fd == m_wakeFd)
            {
                std::uint64_t posted = 0;
                [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &posted, sizeof(posted));
                continue;
            }
            int mask = 0;
            if (happened & (EPOLLIN | EPOLLHUP))
                mask |= CURL_CSELECT_IN;
            if (happened & EPOLLOUT)
                mask |= CURL_CSELECT_OUT;
            if (happened & EPOLLERR)
                mask |= CURL_CSELECT_ERR;
            curl_multi_socket_action(m_multi.get(), fd, mask, &running);
        }
        // The timer is one-shot: libcurl sets the next one while it acts.
        if (m_bTimerSet && TransferClock::now() >= m_timerDue)
        {
            m_bTimerSet = false;
            curl_multi_socket_action(m_multi.get(), CURL_SOCKET_TIMEOUT, 0, &running);
        }
    }

    static int watchSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
    {
        Loop* loop = static_cast<Loop*>(self);
        const auto known = loop->m_sockets.find(socket);
        if (what == CURL_POLL_REMOVE)
        {
            // Also refused for a socket already closed, which left the set by itself.
            ::epoll_ctl(loop->m_pollFd, EPOLL_CTL_DEL, socket, nullptr);
            if (known != loop->m_sockets.end())
                loop->m_sockets.erase(known);
            return 0;
        }
        epoll_event wanted{};
        wanted.events = ((what & CURL_POLL_IN) ? EPOLLIN : 0u) | ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
        wanted.data.fd = socket;
        if (known != loop->m_sockets.end() && ::epoll_ctl(loop->m_pollFd, EPOLL_CTL_MOD, socket, &wanted) == 0)
            return 0;
        // New, or a number that a closed socket left and a new one took.
        if (::epoll_ctl(loop->m_pollFd, EPOLL_CTL_ADD, socket, &wanted) != 0 && errno == EEXIST)
            ::epoll_ctl(loop->m_pollFd, EPOLL_CTL_MOD, socket, &wanted);
        loop->m_sockets.insert(socket);
        return 0;
    }

    static int setTimer(CURLM*, long timeoutMs, void* self)
    {
        Loop* loop = static_cast<Loop*>(self);
        loop->m_bTimerSet = timeoutMs >= 0;
        if (loop->m_bTimerSet)
            loop->m_timerDue = TransferClock::now() + std::chrono::milliseconds(timeoutMs);
        return 0;
    }

    // Under the lock: the stop cannot close the counter before it.
    void wake()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t put = ::write(m_wakeFd, &one, sizeof(one));
    }

    // Starts the job's next hop, or completes the job when it has none. Every hop gets a new
    // handle (see freshHttpHandle); the connections and resolved names stay with the multi handle.
    void runHop(std::unique_ptr<HttpTransferJob> job)
    {
        job->handle = freshHttpHandle();
        CURL* easy = job->handle.get();
        if (!job->transfer.startHop(easy))
        {
            completeHttpTransferJob(std::move(job));
            return;
        }
        if (curl_multi_add_handle(m_multi.get(), easy) != CURLM_OK)
        {
            job->transfer.finishHop(CURLE_FAILED_INIT);
            completeHttpTransferJob(std::move(job));
            return;
        }
        m_running.emplace(easy, std::move(job));
    }

    void collectEndedHops()
    {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi.get(), &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            // The message does not outlive the handle's removal.
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;
            std::unique_ptr<HttpTransferJob> job = takeRunning(easy);
            if (!job)
                continue;
            if (job->transfer.finishHop(code))
                runHop(std::move(job));
            else
                completeHttpTransferJob(std::move(job));
        }
    }

    void abortRunning()
    {
        HttpTransferJobs aborted;
        while (!m_running.empty())
            aborted.push_back(takeRunning(m_running.begin()->first));
        for (std::unique_ptr<HttpTransferJob>& job : aborted)
        {
            job->transfer.finishHop(CURLE_ABORTED_BY_CALLBACK);
            completeHttpTransferJob(std::move(job));
        }
    }

    std::unique_ptr<HttpTransferJob> takeRunning(CURL* easy)
    {
        const auto found = m_running.find(easy);
        if (found == m_running.end())
            return nullptr;
        curl_multi_remove_handle(m_multi.get(), easy);
        std::unique_ptr<HttpTransferJob> job = std::move(found->second);
        m_running.erase(found);
        return job;
    }


    std::unique_ptr<CURLM, CurlMultiDeleter> m_multi;
    std::unordered_map<CURL*, std::unique_ptr<HttpTransferJob>> m_running;
    int m_wakeFd;
    int m_pollFd;
    std::unordered_set<curl_socket_t> m_sockets; // in the epoll set

    bool m_bTimerSet = false;
    TransferClock::time_point m_timerDue;
    std::mutex m_lock;
    HttpTransferJobs m_arrived;
    bool m_bStopping = false;
    bool m_bRunning = false;
    Thread m_thread;
};

HttpTransferThread::HttpTransferThread()
{
    CurlGlobal::ensure();
    m_pLoop = std::make_unique<Loop>();
}

HttpTransferThread::~HttpTransferThread()
{
    m_pLoop->stop();
}

HttpTransferThread& HttpTransferThread::shared()
{
    // Made first, the shared pool goes after this thread at exit: completions may hand work to
    // it until the thread has stopped.
    TaskPool::shared();
    static HttpTransferThread thread;
    return thread;
}

TaskFuture HttpTransferThread::start(HttpRequest request, HttpClient::Completion completion)
{
    return m_pLoop->start(std::move(request), std::move(completion));
}
}
