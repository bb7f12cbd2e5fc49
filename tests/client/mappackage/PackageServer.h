#pragma once

// An HTTP/1.1 server on 127.0.0.1 for the map package tests. Each connection carries one GET,
// answered by the test's handler from the request's "Range" header (empty when none was sent):
// any status and body, and optionally only the first bytes of the body before the connection
// is dropped, as a broken transfer looks to the client. While held, requests are read and
// recorded but not answered.

#include "tests/support/LoopbackHttp.h"

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace MapPackageTest
{
struct Reply
{
    int status = 200;
    std::string body;
    std::string extraHeaders; // whole lines, each ending with "\r\n"
    // Bytes of the body sent before the connection is dropped; the full Content-Length is still
    // announced.
    std::size_t sentBytes = std::string::npos;
};

class PackageServer
{
public:
    using Handler = std::function<Reply(const std::string& range)>;

    PackageServer()
    {
        m_listener = TestSupport::listenOnLoopback(16, m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~PackageServer()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bStopping = true;
        }
        m_changed.notify_all();
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    PackageServer(const PackageServer&) = delete;
    PackageServer& operator=(const PackageServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    void setHandler(Handler handler)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_handler = std::move(handler);
    }
    // The Range header of every request so far, in order.
    std::vector<std::string> ranges() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_ranges;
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
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, timeout, [&] { return m_ranges.size() >= count; });
    }

private:
    void serve()
    {
        for (;;)
        {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            answer(connection);
            ::close(connection);
        }
    }

    void answer(int connection)
    {
        const std::string head = TestSupport::readRequestHead(connection);
        if (head.empty())
            return;
        const std::string range = headerValue(head, "range");
        Reply reply;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_ranges.push_back(range);
            m_changed.notify_all();
            m_changed.wait(guard, [this] { return !m_bHeld || m_bStopping; });
            if (m_bStopping)
                return;
            reply = m_handler ? m_handler(range) : Reply{404, "", "", std::string::npos};
        }
        const std::string status = std::to_string(reply.status);
        TestSupport::sendAll(connection, "HTTP/1.1 " + status + " Status " + status + "\r\nContent-Length: " +
                                std::to_string(reply.body.size()) + "\r\n" + reply.extraHeaders +
                                "Connection: close\r\n\r\n");
        TestSupport::sendAll(connection, reply.body.substr(0, reply.sentBytes));
        ::shutdown(connection, SHUT_RDWR);
    }

    // The value of the header (name in lower case), compared ignoring case; empty when absent.
    static std::string headerValue(const std::string& head, const std::string& name)
    {
        std::string lowered(head);
        for (char& c : lowered)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t at = lowered.find("\r\n" + name + ":");
        if (at == std::string::npos)
            return std::string();
        std::size_t start = at + 3 + name.size();
        while (start < head.size() && head[start] == ' ')
            ++start;
        return head.substr(start, head.find("\r\n", start) - start);
    }


    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    Handler m_handler;
    std::vector<std::string> m_ranges;
    bool m_bHeld = false;
    bool m_bStopping = false;
};
}
