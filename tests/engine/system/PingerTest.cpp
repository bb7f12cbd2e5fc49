#include "LogCapture.h"

#include "engine/debug/Timer.h"
#include "engine/system/Pinger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
using Platform::DatagramSocket;
using ZEPH::PingResult;
using ZEPH::Pinger;

// A UDP responder on 127.0.0.1: echoes one datagram after a delay, or never answers.
class LoopbackResponder
{
public:
    explicit LoopbackResponder(bool answer, int delayMilliseconds = 0)
    {
        EXPECT_TRUE(m_socket.open(DatagramSocket::Protocol::Udp));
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
    DatagramSocket m_socket;
    std::vector<unsigned char> m_received;
    std::thread m_thread;
};

bool waitFinished(const PingResult& result)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!result.isFinished())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class PingerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        ZEPH::Timer::setInstance(&m_timer);
    }
    void TearDown() override { ZEPH::Timer::setInstance(nullptr); }

    ZEPH::Timer m_timer;
};

TEST_F(PingerTest, UdpAnswerGivesHalfTheRoundTrip)
{
    LoopbackResponder responder(true, 40);
    const auto result = Pinger::Ping("127.0.0.1", 5000, true, responder.port());
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(waitFinished(*result));
    EXPECT_GE(result->getValue(), 20); // the answer came at least 40 ms after the start
    EXPECT_LT(result->getValue(), 5000);

    // The probe is a DNS query for the fixed name.
    const unsigned char expected[] = {0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 'a', 2, 'c', 'n', 0, 0, 1, 0, 1};
    const std::vector<unsigned char>& probe = responder.received();
    ASSERT_EQ(probe.size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(probe.data(), expected, sizeof(expected)), 0);
}

TEST_F(PingerTest, NoAnswerWithinTheTimeOutGivesMinusOne)
{
    LoopbackResponder silent(false);
    const auto result = Pinger::Ping("127.0.0.1", 100, true, silent.port());
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(waitFinished(*result));
    EXPECT_EQ(result->getValue(), -1);
}

TEST_F(PingerTest, WithoutTheEngineTimerAnAnswerCountsAsNone)
{
    ZEPH::Timer::setInstance(nullptr);
    LoopbackResponder responder(true);
    const auto result = Pinger::Ping("127.0.0.1", 5000, true, responder.port());
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(waitFinished(*result));
    EXPECT_EQ(result->getValue(), -1);
}

TEST_F(PingerTest, SendFailuresAreLoggedOncePerProcess)
{
    EXPECT_EQ(Pinger::Ping("not an address", 100, true), nullptr);
    EXPECT_EQ(Pinger::Ping("also.not.an.address", 100, true), nullptr);
    EXPECT_EQ(LogCapture::countContaining("_SendPing sendto target error"), 1u);
}

TEST_F(PingerTest, IcmpEitherAnswersOrFailsCleanly)
{
    // Datagram ICMP sockets exist only for the groups the system allows.
    const auto result = Pinger::Ping("127.0.0.1", 2000, false);
    if (result == nullptr)
    {
        EXPECT_EQ(LogCapture::countContaining("_SendPing create socket error"), 1u);
        EXPECT_EQ(Pinger::Ping("127.0.0.1", 2000, false), nullptr);
        EXPECT_EQ(LogCapture::countContaining("_SendPing create socket error"), 1u);
        return;
    }
    ASSERT_TRUE(waitFinished(*result));
    EXPECT_GE(result->getValue(), 0); // loopback answers echo requests
}
}
