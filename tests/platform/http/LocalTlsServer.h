#pragma once

// An https server on 127.0.0.1 for the HTTP client's TLS cases; its target must be built with
// cpp-httplib's OpenSSL support.

#include <httplib.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

namespace HttpTest
{
// An https server whose certificate, self-signed for 127.0.0.1, the openssl tool makes for it
// alone: no system trusts it, and a client that should takes certificatePath() as its CA file.
// Every GET and POST goes to the handler.
class LocalTlsServer
{
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit LocalTlsServer(Handler handler)
        : m_folder(std::filesystem::temp_directory_path() /
                   ("pelorin-tls-" + std::to_string(::getpid()) + "-" + std::to_string(nextFolderNumber())))
    {
        std::filesystem::create_directories(m_folder);
        m_key = (m_folder / "key.pem").string();
        m_certificate = (m_folder / "cert.pem").string();
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                    "-addext subjectAltName=IP:127.0.0.1 -keyout " + m_key + " -out " + m_certificate +
                                    " 2>/dev/null";
        m_bMade = std::system(command.c_str()) == 0;
        if (!m_bMade)
            return;
        m_server = std::make_unique<httplib::SSLServer>(m_certificate.c_str(), m_key.c_str());
        m_server->Get(".*", handler);
        m_server->Post(".*", handler);
        m_server->set_keep_alive_max_count(1);
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        while (!m_server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalTlsServer()
    {
        if (m_server)
        {
            m_server->stop();
            m_thread.join();
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // False when the openssl tool made no certificate: the server does not run.
    bool isRunning() const { return m_bMade && m_server != nullptr; }
    const std::string& certificatePath() const { return m_certificate; }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    static int nextFolderNumber()
    {
        static std::atomic<int> number{0};
        return number++;
    }

    std::filesystem::path m_folder;
    std::string m_key;
    std::string m_certificate;
    bool m_bMade = false;
    std::unique_ptr<httplib::SSLServer> m_server;
    int m_port = 0;
    std::thread m_thread;
};
}
