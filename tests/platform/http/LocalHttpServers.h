#pragma once

// Servers on 127.0.0.1 with a port the system picks, started and stopped by the test: a
// cpp-httplib server that records what it received, and a socket responder that answers every
// connection with the same bytes (or none), one connection at a time, and keeps each request's
// raw bytes.

#include <httplib.h>

#include "tests/support/HeldLoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace HttpTest
{
using TestSupport::RefusingLocalPort;

struct ReceivedRequest
{
    std::string method;
    std::string target; // path and query as sent
    std::string path;
    httplib::Headers headers; // names compared ignoring case
    std::string body;
    std::vector<httplib::MultipartFormData> files;

    bool hasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
    std::string header(const std::string& name) const
    {
        auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

class RecordingHttpServer
{
public:
    RecordingHttpServer()
    {
        auto record = [this](const httplib::Request& request, httplib::Response& response) {
            ReceivedRequest received{request.method, request.target, request.path, request.headers, request.body, {}};
            for (const auto& file : request.files)
                received.files.push_back(file.second);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_requests.push_back(std::move(received));
            }
            answer(request, response);
        };
        m_server.Get(".*", record);
        m_server.Post(".*", record);
        m_server.Put(".*", record);
        m_server.Delete(".*", record);
        // Each answer closes its connection: a connection the client keeps would hold the
        // server's stop for its keep-alive time-out.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RecordingHttpServer()
    {
        m_server.stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    std::vector<ReceivedRequest> requests() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests;
    }
    ReceivedRequest last() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests.empty() ? ReceivedRequest{} : m_requests.back();
    }

private:
    // "/status/N" answers N, "/redirect/PORT/CODE/path" sends a redirect to that port; anything
    // else answers 200 with the text "ok".
    static void answer(const httplib::Request& request, httplib::Response& response)
    {
        if (request.path.rfind("/status/", 0) == 0)
        {
            response.status = std::stoi(request.path.substr(8));
            if (response.status != 204)
                response.set_content("status body", "text/plain");
            return;
        }
        if (request.path.rfind("/redirect/", 0) == 0)
        {
            const std::string rest = request.path.substr(10);
            const std::size_t slash = rest.find('/');
            const std::size_t second = rest.find('/', slash + 1);
            response.status = std::stoi(rest.substr(slash + 1, second - slash - 1));
            response.set_header("Location",
                                "http://127.0.0.1:" + rest.substr(0, slash) + rest.substr(second));
            return;
        }
        response.set_content("ok", "text/plain");
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::vector<ReceivedRequest> m_requests;
};

// An answer whose first header line continues the status line, and a redirect with headers to
// come before it on the same libcurl handle.
inline constexpr const char* kFoldedOntoStatusLine = "HTTP/1.1 200 OK\r\n X-Folded: yes\r\nContent-Length: 2\r\n\r\nok";
inline constexpr const char* kRedirectAgain = "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n";

class RawHttpResponder
{
public:
    // With an empty answer the responder reads the request and then holds the connection open
    // without answering until it stops.
    explicit RawHttpResponder(std::string answer) : RawHttpResponder(std::vector<std::string>{std::move(answer)}) {}
    // The n-th connection gets the n-th answer, the last one those after it.
    explicit RawHttpResponder(std::vector<std::string> answers) : m_answers(std::move(answers))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_listener, 512);
        m_thread = std::thread([this] { serve(); });
    }
    ~RawHttpResponder()
    {
        m_bStop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }

    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    std::vector<std::string> requests() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests;
    }
    // Waits until count requests were read in full.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_received.wait_for(guard, timeout, [&] { return m_requests.size() >= count; });
    }

private:
    void serve()
    {
        std::vector<int> held;
        while (!m_bStop)
        {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                break;
            std::string request = readRequest(connection);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_requests.push_back(std::move(request));
            }
            m_received.notify_all();
            const std::string& answer = m_answers[std::min(m_nServed++, m_answers.size() - 1)];
            if (answer.empty())
            {
                held.push_back(connection);
                continue;
            }
            std::size_t sent = 0;
            while (sent < answer.size())
            {
                const ssize_t n = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(connection, SHUT_WR);
            // Read what the client still sends until it closes, so the close sends no reset; a
            // client that keeps its connection for later requests gets a moment, as a server's
            // idle time-out gives it.
            char drain[256];
            pollfd readable{connection, POLLIN, 0};
            while (::poll(&readable, 1, 20) > 0 && ::recv(connection, drain, sizeof(drain), 0) > 0)
            {
            }
            ::close(connection);
        }
        for (int connection : held)
            ::close(connection);
    }

    // The head, then as many body bytes as Content-Length says.
    static std::string readRequest(int connection)
    {
        std::string data;
        char buffer[4096];
        std::size_t headEnd = std::string::npos;
        std::size_t wanted = std::string::npos;
        for (;;)
        {
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos)
            {
                headEnd += 4;
                std::string head = data.substr(0, headEnd);
                for (char& c : head)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                const std::size_t at = head.find("\r\ncontent-length:");
                wanted = headEnd + (at == std::string::npos ? 0 : std::stoul(head.substr(at + 17)));
                if (head.find("expect: 100-continue") != std::string::npos)
                    ::send(connection, "HTTP/1.1 100 Continue\r\n\r\n", 25, MSG_NOSIGNAL);
            }
            if (wanted != std::string::npos && data.size() >= wanted)
                return data;
            const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return data;
            data.append(buffer, static_cast<std::size_t>(n));
        }
    }

    std::vector<std::string> m_answers;
    std::size_t m_nServed = 0; // by the serving thread only
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_received;
    std::vector<std::string> m_requests;
};

}
