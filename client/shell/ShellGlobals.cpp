#include "client/shell/ShellGlobals.h"

namespace Pelorin
{
GameClient::StartParameter g_startParam;
bool g_isEditor = false;
bool g_configFromFile = false;
std::int32_t g_windowWidth = 800;
std::int32_t g_windowHeight = 600;
void* g_hwnd = nullptr;
ZEPH::Win32SoundEngine* g_soundEngine = nullptr;
GameClient::ShellInterface* g_shellInterface = nullptr;
std::vector<std::string> g_runArguments;
}
