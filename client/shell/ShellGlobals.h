#pragma once

#include "client/start/StartParameter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pelorin
{
// The shell's state, written on the main thread only.
extern GameClient::StartParameter g_startParam; // finished by the argument parse and the start flow
extern bool g_isEditor;
extern bool g_configFromFile; // "gameconfig.json" was read: the start flow is skipped
extern std::int32_t g_windowWidth;  // the window's client size
extern std::int32_t g_windowHeight;
// Created with the window, after the argument parse; null before.
extern void* g_hwnd;
extern ZEPH::Win32SoundEngine* g_soundEngine;
extern GameClient::ShellInterface* g_shellInterface;
// The program's whole argument vector, the program first; a relaunch passes it on.
extern std::vector<std::string> g_runArguments;
}
