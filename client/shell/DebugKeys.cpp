#include "client/shell/DebugKeys.h"

#include "client/shell/ShellGlobals.h"
#include "client/shell/VirtualKeys.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/sound/Win32SoundEngine.h"

#include <algorithm>
#include <array>

namespace Pelorin
{
namespace
{
std::array<bool, 4> s_debugSwitches{};

bool flipDebugSwitch(std::size_t index)
{
    s_debugSwitches[index] = !s_debugSwitches[index];
    return s_debugSwitches[index];
}

void handleFunctionKey(std::int32_t key, ZEPH::RenderSettings& settings)
{
    ZEPH::RenderSwitches& switches = settings.switches();
    ZEPH::ShadowSettings& shadow = settings.shadow();
    switch (key)
    {
    case VirtualKey::F2:
    {
        const float current = shadow.getEnableRealtimeShadow();
        shadow.setEnableRealtimeShadow(current > 0.0f ? current - 1.0f : current + 1.0f);
        break;
    }
    case VirtualKey::F3:
        switches.enableBloom = flipDebugSwitch(0);
        break;
    case VirtualKey::F4:
    {
        const float value = switches.enableSpecular;
        switches.enableSpecular = value == 0.0f ? 0.22f : (value > 0.0f ? value - 1.0f : value + 1.0f);
        break;
    }
    case VirtualKey::F6:
        switches.enableRasterizerMesh = flipDebugSwitch(1);
        break;
    case VirtualKey::F7:
        switches.enableBlockUpdate = flipDebugSwitch(2);
        break;
    case VirtualKey::F9:
        switches.debugMessageDetail = flipDebugSwitch(3);
        break;
    default:
        break;
    }
}

void handleShadowKey(std::int32_t keypadDigit, ZEPH::ShadowSettings& shadow)
{
    switch (keypadDigit)
    {
    case 0:
    {
        const std::int32_t level = shadow.getRealtimeShadowTexSizeLevel() + 1;
        shadow.setRealtimeShadowTexSizeLevel(level > 3 ? 0 : level);
        ZEPH_LOG_INFO("setRealtimeShadowTexSizeLevel:%d", shadow.getRealtimeShadowTexSizeLevel());
        break;
    }
    case 1:
    case 2:
        shadow.setRealtimeShadowCamHighestLevel(shadow.getRealtimeShadowCamHighestLevel() + (keypadDigit == 1 ? -1 : 1));
        ZEPH_LOG_INFO("getRealtimeShadowCamHighestLevel:%d", shadow.getRealtimeShadowCamHighestLevel());
        break;
    case 3:
    {
        const std::int32_t level = shadow.getRealtimeShadowPcfLevel() + 1;
        shadow.setRealtimeShadowPcfLevel(level >= 4 ? 0 : level);
        ZEPH_LOG_INFO("setRealtimeShadowPcfLevel:%d", shadow.getRealtimeShadowPcfLevel());
        break;
    }
    case 4:
    case 5:
    {
        const float step = keypadDigit == 4 ? -0.1f : 0.1f;
        shadow.setRealtimeShadowCamSizeLevel(std::max(shadow.getRealtimeShadowCamSizeLevel() + step, 0.1f));
        ZEPH_LOG_INFO("setRealtimeShadowCamSizeLevel:%.1f", static_cast<double>(shadow.getRealtimeShadowCamSizeLevel()));
        break;
    }
    case 7:
    case 8:
        shadow.setRealtimeShadowCamLowestLevel(shadow.getRealtimeShadowCamLowestLevel() + (keypadDigit == 7 ? -1 : 1));
        ZEPH_LOG_INFO("getRealtimeShadowCamLowestLevel:%d", shadow.getRealtimeShadowCamLowestLevel());
        break;
    default:
        break;
    }
}
}

void handleDebugKey(std::int32_t virtualKey, bool ctrlHeld)
{
    if (g_soundEngine != nullptr && virtualKey == VirtualKey::F1)
        g_soundEngine->pauseBackgroundMusic();
    if (g_soundEngine != nullptr && virtualKey == VirtualKey::F2)
        g_soundEngine->resumeBackgroundMusic();
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (root == nullptr)
        return;
    if (virtualKey >= VirtualKey::F1 && virtualKey < VirtualKey::F10)
        handleFunctionKey(virtualKey, root->getRenderSettings());
    else if (ctrlHeld && virtualKey >= VirtualKey::Numpad0 && virtualKey <= VirtualKey::Numpad8)
        handleShadowKey(virtualKey - VirtualKey::Numpad0, root->getRenderSettings().shadow());
}

void resetDebugKeySwitches() { s_debugSwitches = {}; }
}
