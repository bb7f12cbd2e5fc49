/*
 * Plays the remote side of the transfers inside the test process. The constructor returns only
 * once the server is listening on its own thread; requests then run on the server's threads while
 * the test sets callbacks and reads the records, so this shared state is guarded by one mutex.
 * Callbacks are copied under that mutex and called without it, which leaves them free to call back
 * into the server object. A condition variable carries the stall in both directions: the PUT
 * announces that it is held, and the test lets it go.
 */
#pragma once

// A cpp-httplib server on 127.0.0.1 for the file transfer tests; every request is recorded
// (method, path, "Range" header, body). A GET is answered by the test's handler. A PUT is read
// piece by piece, the watcher called after each piece, and answered with the status that its
// path ends with ("/up/500"), else 200; a PUT to "/stall" stops reading after its first piece
// until the test releases it.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace FileTransferTest
{
// Bytes that do not compress, so an archive of them is as large as they are.
inline std::string noiseBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    // The fixed seed makes every call give the same bytes, so a test can call again to get the
    // expected content instead of keeping a copy.
    unsigned seed = 11;
    for (char& c : bytes)
    {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after a few
        // steps.
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// One request as it arrived; range is empty when the header was not sent.
struct Received
{
    std::string method;
    std::string path;
    std::string range;
    std::string body;
};

class TransferServer
{
public:
    using Handler = std::function<void(const httplib::Request& request, httplib::Response& response)>;

    TransferServer()
    {
        m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Handler handler;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_received.push_back({request.method, request.path, request.get_header_value("Range"), request.body});
                handler = m_handler;
            }
            if (handler)
                handler(request, response);
        });
        m_server.Put(".*", [this](const httplib::Request& request, httplib::Response& response,
                                  const httplib::ContentReader& reader) { receivePut(request, response, reader); });
        // The system picks a free port, so test runs side by side do not collide. It is known
        // before the thread starts, and url depends on it.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Without this wait, a quick test could send its request or stop the server before it is
        // running.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TransferServer()
    {
        // A PUT still held at "/stall" would keep the server's thread from ending, and the join
        // below would wait for it.
        release();
        m_server.stop();
        m_thread.join();
    }
    // The registered handlers hold this object's address, so a copy would not work.
    TransferServer(const TransferServer&) = delete;
    TransferServer& operator=(const TransferServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    void setHandler(Handler handler)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_handler = std::move(handler);
    }
    // A PUT takes its copy when it starts, so a change applies from the next PUT on; null turns
    // the watcher off.
    void setWatcher(std::function<void()> watcher)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_watcher = std::move(watcher);
    }
    std::vector<Received> received() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_received;
    }
    // False when no PUT has stalled within 20 seconds. The flag is never cleared, so it tells of
    // the first stall only.
    bool waitUntilStalled()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(20), [this] { return m_bStalled; });
    }
    // Also lasting: after one release, later pieces and later PUTs to "/stall" no longer wait.
    void release()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bReleased = true;
        m_changed.notify_all();
    }

private:
    // Collects the body piece by piece, records the request after the last piece and only then
    // sets the answer, so a client that has its answer also finds its request in received().
    void receivePut(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader)
    {
        std::string body;
        std::function<void()> watcher;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            watcher = m_watcher;
        }
        const bool stall = request.path == "/stall";
        reader([&](const char* data, std::size_t size) {
            body.append(data, size);
            if (watcher)
                watcher();
            if (stall)
            {
                std::unique_lock<std::mutex> guard(m_lock);
                m_bStalled = true;
                m_changed.notify_all();
                // Waiting gives up the mutex, so release and received can still be called
                // meanwhile. After 20 seconds the reading goes on even without a release.
                m_changed.wait_for(guard, std::chrono::seconds(20), [this] { return m_bReleased; });
            }
            return true;
        });
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_received.push_back({request.method, request.path, request.get_header_value("Range"), body});
        }
        const std::size_t slash = request.path.rfind('/');
        const std::string last = request.path.substr(slash + 1);
        // "/up/500" gives 500. "/up" and "/stall" end in letters, and a path ending in '/' leaves
        // nothing, so these give 200.
        response.status = !last.empty() && last.find_first_not_of("0123456789") == std::string::npos ? std::stoi(last) : 200;
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    // Mutable so that received, which is const, can lock it.
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bStalled = false;
    bool m_bReleased = false;
    Handler m_handler;
    std::function<void()> m_watcher;
    std::vector<Received> m_received;
};
}
