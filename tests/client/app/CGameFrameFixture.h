#pragma once

#include "tests/client/app/CGameFixture.h"

#include "logic/network/PacketCatalogue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The application object with its frame's clock, sleep and outside calls in the tests' hands:
// the steady clock moves only when a test or a sleep moves it, and every call of a frame is
// recorded by name with its argument.
class CGameFrameFixture : public CGameFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // InitGame with the start record, then the engine timer on the tests' clock.
    void start(const GameClient::StartParameter& start);
    // One frame whose own work took the given milliseconds before it.
    void frame(std::int64_t workMilliseconds = 0);
    // The names of the calls recorded since the last clear.
    std::vector<std::string> callNames() const;
    // The argument of the one call of that name, failing the test when it is not there once.
    double argumentOf(const std::string& call) const;
    std::size_t countOf(const std::string& call) const;
    void clearCalls() { calls.clear(); }
    // The texts logged since the fixture began.
    std::vector<std::string> loggedTexts() const;
    std::size_t loggedCount(const std::string& part) const;

    std::int64_t nowNs = 1000000000;
    std::int64_t engineUs = 0;
    std::vector<std::int32_t> sleeps;
    std::vector<std::pair<std::string, double>> calls;
    std::vector<std::string> connects;
    std::shared_ptr<QUADRON::C2SPacketLogin> lastLogin;
    int networkTicks = 0;
    std::size_t m_logStart = 0;
};
