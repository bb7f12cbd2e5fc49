#pragma once

#include "platform/system/DatagramSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <vector>

// A UDP responder on 127.0.0.1: echoes one datagram after a delay, or once the test releases
// it, or never answers.
class LoopbackResponder
{
public:
    struct Held
    {
    };

    explicit LoopbackResponder(bool answer, int delayMilliseconds = 0) { start(answer, delayMilliseconds, false); }
    // The echo waits for release(), so that it cannot land before the test is ready for it.
    explicit LoopbackResponder(Held) { start(true, 0, true); }
    ~LoopbackResponder()
    {
        release();
        if (m_thread.joinable())
            m_thread.join();
    }

    std::uint16_t port() const { return m_socket.localPort(); }
    // The datagram that came, once it came (empty when none came in ten seconds); a held echo
    // still waits.
    const std::vector<unsigned char>& received()
    {
        m_arrived.wait();
        return m_received;
    }
    // Lets a held echo go; the first call counts.
    void release()
    {
        if (!m_bReleased)
            m_release.set_value();
        m_bReleased = true;
    }

private:
    void start(bool answer, int delayMilliseconds, bool held)
    {
        EXPECT_TRUE(m_socket.open(Platform::DatagramSocket::Protocol::Udp));
        EXPECT_TRUE(m_socket.bind("127.0.0.1", 0));
        m_socket.setReceiveTimeout(10000);
        std::promise<void> arrived;
        m_arrived = arrived.get_future();
        m_thread = std::thread([this, answer, delayMilliseconds, held, arrived = std::move(arrived),
                                released = m_release.get_future()]() mutable {
            char buffer[1024];
            std::string sender;
            std::uint16_t senderPort = 0;
            const long size = m_socket.receiveFrom(buffer, sizeof(buffer), &sender, &senderPort);
            if (size > 0)
                m_received.assign(buffer, buffer + size);
            arrived.set_value();
            if (size <= 0 || !answer)
                return;
            if (held)
                released.wait();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMilliseconds));
            m_socket.sendTo(sender, senderPort, buffer, static_cast<std::size_t>(size));
        });
    }

    Platform::DatagramSocket m_socket;
    std::vector<unsigned char> m_received;
    std::future<void> m_arrived;
    std::promise<void> m_release;
    bool m_bReleased = false;
    std::thread m_thread;
};
