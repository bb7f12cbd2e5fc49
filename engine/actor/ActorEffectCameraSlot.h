#pragma once

#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
// An effect reads its camera through the slot whenever it needs one; each call points the slots
// at the scene manager's cameras of the moment: the UI camera's for actors in GUI windows, the
// main camera's for the others.
inline Camera** actorEffectCameraSlot(bool ui)
{
    static Camera* s_pGuiCamera = nullptr;
    static Camera* s_pMainCamera = nullptr;
    const SceneManager* scene = SceneManager::Instance();
    s_pGuiCamera = scene != nullptr ? scene->getGuiCamera() : nullptr;
    s_pMainCamera = scene != nullptr ? scene->getMainCamera() : nullptr;
    return ui ? &s_pGuiCamera : &s_pMainCamera;
}
}
