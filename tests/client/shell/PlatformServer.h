/*
 * Lets a test play the remote side of the start flow in its own process. The constructor binds a
 * free port and starts a thread that listens; from then on the library's threads answer requests
 * while the test scripts answers and reads the records, so m_lock guards both containers. A test
 * scripts a path before running the flow and asks for the received requests afterwards.
 */
#pragma once

// The platform's web services as a test scripts them: a cpp-httplib server on 127.0.0.1 (plain,
// or TLS with a given certificate) that answers each path from its own list of answers, the
// last one repeated, and records what it received.

#include <httplib.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace StartFlowTest
{
struct Answer
{
    int status = 200;
    std::string body;
};

struct Received
{
    std::string method;
    std::string path;
    std::string target; // path and query as sent
    httplib::Headers headers;
    std::string body;

    std::string header(const std::string& name) const
    {
        // The library compares header names without regard to case. The marker keeps an absent
        // header apart from an empty one.
        const auto found = headers.find(name);
        return found == headers.end() ? std::string("<none>") : found->second;
    }
};

class PlatformServer
{
public:
    PlatformServer() : PlatformServer(std::make_unique<httplib::Server>(), "http") {}
    PlatformServer(const std::string& certificate, const std::string& key)
        : PlatformServer(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str()), "https")
    {
    }
    ~PlatformServer()
    {
        // Stopping makes the listening call return, so the join can finish. Both must happen
        // before the members go, because the handler uses them.
        m_server->stop();
        m_thread.join();
    }

    std::string url() const { return m_scheme + "://127.0.0.1:" + std::to_string(m_port); }

    void script(const std::string& path, std::vector<Answer> answers)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Replaces what is left of an earlier script for this path; requests already recorded
        // stay.
        m_answers[path] = std::deque<Answer>(answers.begin(), answers.end());
    }
    std::vector<Received> received(const std::string& path) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Copies, so the caller can read them without the lock while more requests arrive.
        std::vector<Received> found;
        for (const Received& request : m_received)
            if (request.path == path)
                found.push_back(request);
        return found;
    }
    std::size_t requestCount() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_received.size();
    }

private:
    PlatformServer(std::unique_ptr<httplib::Server> server, std::string scheme)
        : m_server(std::move(server)), m_scheme(std::move(scheme))
    {
        auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> guard(m_lock);
            // Recorded before the answer goes out, so a client that has its answer can rely on the
            // request being listed.
            m_received.push_back({request.method, request.path, request.target, request.headers, request.body});
            // A path without a script gets an empty list here and is answered with 404, but it
            // still counts as received.
            std::deque<Answer>& answers = m_answers[request.path];
            const Answer answer = answers.empty() ? Answer{404, "no answer scripted"} : answers.front();
            // With {503, 200} the first request takes the 503 off the list; the 200 is then alone
            // and answers the rest.
            if (answers.size() > 1)
                answers.pop_front();
            response.status = answer.status;
            response.set_content(answer.body, "application/json");
        };
        m_server->Get(".*", handle);
        m_server->Post(".*", handle);
        // Binding happens before the thread starts, so the port is known to url() as soon as the
        // constructor returns.
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        // A stop before the server runs would have no effect, and the destructor's join would then
        // wait forever.
        while (!m_server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::unique_ptr<httplib::Server> m_server;
    std::string m_scheme;
    int m_port = 0;
    std::thread m_thread;
    // Mutable because the const readers lock it too.
    mutable std::mutex m_lock;
    std::map<std::string, std::deque<Answer>> m_answers;
    std::vector<Received> m_received;
};
}
