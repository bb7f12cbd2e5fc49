#include "client/gui/GUIManager.h"

#include "engine/gui/GUISystem.h"

namespace GUI
{
ZEPH::Vector2 GUIManager::adaptPos(const ZEPH::Vector2& screen)
{
    const ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    return gui != nullptr ? gui->AdaptPosition(screen) : screen;
}

ZEPH::Vector2 GUIManager::logicPosToScreenPos(const ZEPH::Vector2& logic)
{
    const ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    return gui != nullptr ? gui->LogicPositionToScreenPosition(logic) : logic;
}

bool GUIManager::injectTouchEnd(ZEPH::Touch* /*touch*/) { return false; }
}
