#pragma once

namespace QUADRON
{
// Puts the script class "SceneManager" on the registration list, once.
void registerSceneManagerScriptClass();
}
