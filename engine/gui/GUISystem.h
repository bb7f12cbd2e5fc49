#pragma once

#include "engine/util/Singleton.h"

namespace ZEPH
{
class ScriptModule;

// The engine GUI's system object, made by the engine root. Holds the script module that
// receives scripted event subscriptions; only scripts set it.
class GUISystem : public Singleton<GUISystem>
{
public:
    GUISystem() = default;
    GUISystem(const GUISystem&) = delete;
    GUISystem& operator=(const GUISystem&) = delete;

    void SetScriptModule(ScriptModule* module) { m_scriptModule = module; }
    ScriptModule* GetScriptModule() const { return m_scriptModule; }

private:
    ScriptModule* m_scriptModule = nullptr;
};
}
