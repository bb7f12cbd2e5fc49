#pragma once

#include "engine/memory/String.h"
#include "logic/network/DataPacket.h"

#include <cstdint>

namespace QUADRON
{
// A client-to-server packet; N is its id on the wire. Every game packet goes on channel 1.
template <unsigned short N>
class C2SPacket : public DataPacket
{
public:
    unsigned short getPacketId() const override { return N; }
    int getChannel() const override { return 1; }
    bool isConnEvent() const override { return false; }
};

// The login, sent once the connection is up.
template <>
class C2SPacket<3> : public DataPacket
{
public:
    unsigned short getPacketId() const override { return 3; }
    int getChannel() const override { return 1; }
    bool isConnEvent() const override { return false; }

    ZEPH::String token;
    ZEPH::String nickName;
    std::uint32_t clientVersion = 0;
    std::uint64_t userId = 0;
    // The time stamp of the platform's game authentication.
    std::uint64_t timestamp = 0;
    ZEPH::String lang;
    // The shell's JSON text describing the device.
    ZEPH::String clientInfo;
    ZEPH::String requestId;
};

// The time-synchronisation request.
template <>
class C2SPacket<8> : public DataPacket
{
public:
    unsigned short getPacketId() const override { return 8; }
    int getChannel() const override { return 1; }
    bool isConnEvent() const override { return false; }

    // The client's sync clock in milliseconds.
    std::uint32_t clientTime = 0;
};

using C2SPacketLogin = C2SPacket<3>;
using C2SPacketLogout = C2SPacket<4>; // no fields
using C2SPacketSntp = C2SPacket<8>;
}
