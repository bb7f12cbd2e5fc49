#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace QUADRON
{
template <std::uint16_t N>
class C2SPacket;
}

namespace GameClient
{
// One text of the debug overlay: font name, position in pixels, RGBA colour and the text.
struct OverlayText
{
    const char* font = "";
    float x = 0.0f;
    float y = 0.0f;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ZEPH::String text;
};

// What one frame needs of the world around it; each unset member falls back to the real
// thing (or, where that does not exist yet, to nothing). Tests put their own in.
struct CGameFrameHooks
{
    // The steady clock in nanoseconds. Unset: the game clock (ZEPH::GameClock).
    std::function<std::int64_t()> steadyNanoseconds;
    // The pacing sleep. Unset: QUADRON::SystemProxy::Sleep.
    std::function<void(std::int32_t milliseconds)> sleep;
    // Told each call of the frame by name, with its argument where it has one.
    std::function<void(const char* call, double value)> frameObserver;
    // Starts the connection with the login record. Unset: ClientNetwork::connect.
    std::function<void(const ZEPH::String& ip, std::uint16_t port, std::shared_ptr<QUADRON::C2SPacket<3>> login)>
        connect;
    // The client network's tick. Unset: ClientNetwork::tick.
    std::function<void()> networkTick;
    // Draws one overlay text. Unset: the overlay is skipped (the renderer has no text yet).
    std::function<void(const OverlayText& text)> drawText;
    // The single-stage render mode's frame (the client scene and the UI stage). Unset: the
    // renderer's whole scene.
    std::function<void()> singleStageRender;
    // The client world's developer windows, between the immediate-mode GUI's begin and end.
    std::function<void()> developerWindows;
    // Told when the frame is drawn and not yet presented, while its picture can be read back.
    std::function<void()> beforePresent;
    // A non-zero port pings with a datagram to that port instead of an ICMP echo.
    std::uint16_t pingUdpPort = 0;
};
}
