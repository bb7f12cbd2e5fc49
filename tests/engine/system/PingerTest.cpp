/*
 * Sends pings to loopback and checks the result object that Pinger::Ping hands back. A null
 * pointer means that nothing was sent; otherwise the tests poll the result until it finishes and
 * then read its value, with -1 for no answer. The fixture puts an engine timer in place for each
 * test, because an answer cannot be timed without one.
 */
#include "LogCapture.h"
#include "LoopbackResponder.h"

#include "engine/debug/Timer.h"
#include "engine/system/Pinger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
using ZEPH::PingResult;
using ZEPH::Pinger;

// The 20 s limit lies well above the longest ping time-out used here, 5000 ms, so a ping that
// never finishes fails the test instead of hanging it.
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
    // The instance points at a member of the fixture, so it is cleared before that member is
    // destroyed.
    void TearDown() override { ZEPH::Timer::setInstance(nullptr); }

    ZEPH::Timer m_timer;
};

TEST_F(PingerTest, UdpAnswerGivesHalfTheRoundTrip)
{
    LoopbackResponder responder(true, 40);
    const auto result = Pinger::Ping("127.0.0.1", 5000, true, responder.port());
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(waitFinished(*result));
    // A 40 ms round trip is reported as 40 / 2 = 20.
    EXPECT_GE(result->getValue(), 20); // the answer came at least 40 ms after the start
    EXPECT_LT(result->getValue(), 5000);

    // The probe is a DNS query for the fixed name.
    const unsigned char expected[] = {0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 'a', 2, 'c', 'n', 0, 0, 1, 0, 1};
    const std::vector<unsigned char>& probe = responder.received();
    // The size is asserted first so that memcmp cannot read beyond a shorter probe.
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
    // Two sends fail, yet only the first may leave a log line.
    EXPECT_EQ(Pinger::Ping("not an address", 100, true), nullptr);
    EXPECT_EQ(Pinger::Ping("also.not.an.address", 100, true), nullptr);
    EXPECT_EQ(LogCapture::countContainingInProcess("_SendPing sendto target error"), 1u);
}

TEST_F(PingerTest, IcmpEitherAnswersOrFailsCleanly)
{
    // Datagram ICMP sockets exist only for the groups the system allows.
    const auto result = Pinger::Ping("127.0.0.1", 2000, false);
    // Without permission for the socket the test passes here, after checking that a second failure
    // adds no second line.
    if (result == nullptr)
    {
        EXPECT_EQ(LogCapture::countContainingInProcess("_SendPing create socket error"), 1u);
        EXPECT_EQ(Pinger::Ping("127.0.0.1", 2000, false), nullptr);
        EXPECT_EQ(LogCapture::countContainingInProcess("_SendPing create socket error"), 1u);
        return;
    }
    ASSERT_TRUE(waitFinished(*result));
    EXPECT_GE(result->getValue(), 0); // loopback answers echo requests
}
}
