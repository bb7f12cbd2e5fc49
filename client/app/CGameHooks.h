#pragma once

#include "client/app/CGameFrameHooks.h"
#include "engine/memory/String.h"
#include "platform/audio/AudioSystem.h"

#include <cstdint>
#include <functional>

namespace QUADRON
{
class ClientNetwork;
}

namespace GameClient
{
struct StartParameter;

// The client network as the application drives it. The network module fills these when it
// links in; unset, the application runs without a network (state -1, nothing to log out).
struct ClientNetworkHooks
{
    // Replaces (deleting) a previous network; the new one, or null.
    std::function<QUADRON::ClientNetwork*()> recreate;
    std::function<void()> destroy;
    // 0 connecting, 1 connected, 2 in game, 3 failed, 6 lost; -1 without a network.
    std::function<std::int32_t()> connectionState;
    // Sends the logout packet.
    std::function<void()> logout;
};

// The cursor of the game window, as the shell's window system gives it. Unset operations do
// nothing; an unset display counter answers as if the call always took effect.
struct MouseCursorHooks
{
    // The window's client-area origin in screen coordinates.
    std::function<void(std::int32_t& x, std::int32_t& y)> clientOrigin;
    std::function<void(std::int32_t x, std::int32_t y)> setCursorPos;
    // Shows (true) or hides the cursor once; answers the new display count.
    std::function<std::int32_t(bool show)> showCursor;
    // Confines the cursor to the rectangle; clearClip frees it.
    std::function<void(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)> clipCursor;
    std::function<void()> clearClip;
    std::function<bool()> isGameWindowActive;
};

// What the application object needs of the world around it, filled by the shell and by the
// modules that plug in; tests put their own in.
struct CGameHooks
{
    ClientNetworkHooks network;
    MouseCursorHooks cursor;
    // Creates the renderer and brings it up on the start record's window; answers the graphics
    // driver's version text (empty when it has none). Unset: the GLES2 renderer.
    std::function<ZEPH::String(const StartParameter& startParameter)> initRenderer;
    // The pause after a failed initialisation before the failure is passed on. Unset: 2 s.
    std::function<void()> failureWait;
    // The output the client audio engine opens.
    Platform::AudioSystem::Device audioDevice = Platform::AudioSystem::Device::Default;
    // Told the name of each step of DestroyGame as it is taken.
    std::function<void(const char* step)> destroyObserver;
    // Told why the game cannot go on starting (its entry script failed); the shell shows the
    // reason and ends the run. Unset: the reason is only logged.
    std::function<void(const ZEPH::String& reason)> startFailed;
    CGameFrameHooks frame;
};
}
