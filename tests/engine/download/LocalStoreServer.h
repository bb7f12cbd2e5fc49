#pragma once

// An HTTP/1.1 file server on 127.0.0.1 for the download tests: a thread for every connection
// and a listen queue of 512, so a hundred transfers and more are served at once and the tests
// measure the client rather than the server. Each connection carries one GET ("Connection:
// close"). The server counts the requests it has read and not yet answered; while held it
// answers none of them, so a test can see how many transfers the client runs at a time.

#include "tests/support/LoopbackHttp.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace DownloadTest
{
class LocalStoreServer
{
public:
    LocalStoreServer()
    {
        m_listener = TestSupport::listenOnLoopback(512, m_port);
        m_acceptor = std::thread([this] { acceptConnections(); });
    }
    ~LocalStoreServer()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bStopping = true;
            // Unblocks every connection thread, also those waiting for a request or a drain.
            for (int connection : m_connections)
                ::shutdown(connection, SHUT_RDWR);
        }
        m_changed.notify_all();
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    LocalStoreServer(const LocalStoreServer&) = delete;
    LocalStoreServer& operator=(const LocalStoreServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // The body of "/" + name; other paths answer 404 unless a default body is set.
    void serve(const std::string& name, const std::string& body)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bodies["/" + name] = std::make_shared<const std::string>(body);
    }
    void serveEveryPath(const std::string& body)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pDefaultBody = std::make_shared<const std::string>(body);
    }

    void hold()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bHeld = true;
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bHeld = false;
        }
        m_changed.notify_all();
    }

    // Waits until at least count requests are read and unanswered at once.
    bool waitForOpenRequests(int count, std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, timeout, [&] { return m_nOpen >= count; });
    }
    int openRequests() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_nOpen;
    }
    int peakOpenRequests() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_nPeak;
    }
    // Requests read for "/" + name.
    int count(const std::string& name) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_counts.find("/" + name);
        return found == m_counts.end() ? 0 : found->second;
    }

private:
    void acceptConnections()
    {
        for (;;)
        {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_bStopping)
            {
                ::close(connection);
                return;
            }
            m_connections.insert(connection);
            m_threads.emplace_back([this, connection] { serveConnection(connection); });
        }
    }

    void serveConnection(int connection)
    {
        const std::string path = readRequestPath(connection);
        std::string head;
        std::shared_ptr<const std::string> body;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            if (!path.empty())
            {
                ++m_counts[path];
                m_nPeak = std::max(m_nPeak, ++m_nOpen);
                m_changed.notify_all();
                m_changed.wait(guard, [this] { return !m_bHeld || m_bStopping; });
                // Counted as answered before the first byte goes out, so a client that starts
                // its next transfer on the answer never meets this one still counted.
                --m_nOpen;
                body = bodyFor(path);
                head = body ? "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body->size()) +
                                  "\r\nConnection: close\r\n\r\n"
                            : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            }
        }
        TestSupport::sendAll(connection, head);
        if (body)
            TestSupport::sendAll(connection, *body);
        ::shutdown(connection, SHUT_WR);
        char drain[256];
        while (::recv(connection, drain, sizeof(drain), 0) > 0)
        {
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_connections.erase(connection);
        ::close(connection);
    }

    // Null for a path without a body.
    std::shared_ptr<const std::string> bodyFor(const std::string& path) const
    {
        const auto found = m_bodies.find(path);
        return found == m_bodies.end() ? m_pDefaultBody : found->second;
    }

    // The path of a request whose head arrived in full; empty when the client went away first.
    static std::string readRequestPath(int connection)
    {
        const std::string head = TestSupport::readRequestHead(connection);
        const std::size_t start = head.find(' ');
        const std::size_t end = head.find_first_of(" ?", start + 1);
        if (start == std::string::npos || end == std::string::npos)
            return std::string();
        return head.substr(start + 1, end - start - 1);
    }


    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::thread> m_threads;
    std::set<int> m_connections;
    // Shared with the connections sending them, so a large file is never copied per request.
    std::map<std::string, std::shared_ptr<const std::string>> m_bodies;
    std::shared_ptr<const std::string> m_pDefaultBody;
    std::map<std::string, int> m_counts;
    bool m_bHeld = false;
    bool m_bStopping = false;
    int m_nOpen = 0;
    int m_nPeak = 0;
};
}
