#pragma once

#include "platform/system/DatagramSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// A UDP responder on 127.0.0.1: echoes one datagram after a delay, or never answers.
class LoopbackResponder
{
public:
    explicit LoopbackResponder(bool answer, int delayMilliseconds = 0)
    {
        EXPECT_TRUE(m_socket.open(Platform::DatagramSocket::Protocol::Udp));
        EXPECT_TRUE(m_socket.bind("127.0.0.1", 0));
        m_socket.setReceiveTimeout(10000);
        m_thread = std::thread([this, answer, delayMilliseconds] {
            char buffer[1024];
            std::string sender;
            std::uint16_t senderPort = 0;
            const long size = m_socket.receiveFrom(buffer, sizeof(buffer), &sender, &senderPort);
            if (size <= 0)
                return;
            m_received.assign(buffer, buffer + size);
            if (!answer)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMilliseconds));
            m_socket.sendTo(sender, senderPort, buffer, static_cast<std::size_t>(size));
        });
    }
    ~LoopbackResponder()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    std::uint16_t port() const { return m_socket.localPort(); }
    // Valid once the responder's thread has ended.
    const std::vector<unsigned char>& received()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

private:
    Platform::DatagramSocket m_socket;
    std::vector<unsigned char> m_received;
    std::thread m_thread;
};
