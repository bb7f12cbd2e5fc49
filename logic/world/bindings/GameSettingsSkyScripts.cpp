/*
 * Gives scripts control of the sky through the scene manager. Both add functions reduce their
 * arguments to a list of textures and share addSkyOf, which adds the sky and then selects the
 * texture mode; clearSky selects the plain mode again.
 */
#include "logic/world/bindings/GameSettingsRenderForwarders.h"

namespace QUADRON::RenderForwarders
{
namespace
{
using ZEPH::SceneManager;

constexpr std::int32_t PlainSky = 1;
constexpr std::int32_t TextureSky = 2;

void clearSky(GameSettings*)
{
    if (SceneManager* scene = sceneManager())
    {
        scene->setSkyMode(PlainSky);
        scene->clearSky();
    }
}

void addSkyOf(const ZEPH::StringVector& faces, float startHour, float duration, float skyParam)
{
    if (SceneManager* scene = sceneManager())
    {
        scene->addSky(faces, startHour, duration, skyParam);
        scene->setSkyMode(TextureSky);
    }
}

void addSky(GameSettings*, ZEPH::String front, ZEPH::String back, ZEPH::String left, ZEPH::String right,
            ZEPH::String top, ZEPH::String bottom, float startHour, float duration, float skyParam)
{
    // The list order is front, back, left, right, top, bottom. All six are strings, so a swapped
    // pair would still compile and show the wrong face.
    addSkyOf({front, back, left, right, top, bottom}, startHour, duration, skyParam);
}

void addSky1(GameSettings*, ZEPH::String texture, float startHour, float duration, std::int32_t option)
{
    // The single texture becomes a list of one, and the option travels in the slot addSky uses for
    // skyParam: an option of 3 arrives as 3.0.
    addSkyOf({texture}, startHour, duration, static_cast<float>(option));
}

// A negative index names no sky box: it is ignored rather than clearing the one selected.
void setSkyBoxArrayCurIndex(GameSettings*, std::int32_t index)
{
    if (index < 0)
        return;
    if (SceneManager* scene = sceneManager())
        scene->setSkyBoxArrayCurIndex(index);
}

std::int32_t getSkyBoxArrayCurIndex(GameSettings*)
{
    const SceneManager* scene = sceneManager();
    // Written by hand because SceneCall would answer 0 without a scene manager, and 0 is an index
    // the setter accepts; -1 is one it ignores.
    return scene != nullptr ? scene->getSkyBoxArrayCurIndex() : -1;
}
}

void bindSkyScripts(Bindings& bindings)
{
    bindings.method<&clearSky>("clearSky")
        .method<&addSky>("addSky")
        .method<&addSky1>("addSky1")
        .method<&SceneCall<&SceneManager::setSkyRotate>::call>("setSkyRotate")
        .method<&SceneCall<&SceneManager::setSkyBoxTexSize>::call>("setSkyBoxTexSize")
        .method<&SceneCall<&SceneManager::setSkyBoxTexPixFmt>::call>("setSkyBoxTexPixFmt")
        .method<&SceneCall<&SceneManager::getSkyBoxArraySize>::call>("getSkyBoxArraySize")
        .method<&setSkyBoxArrayCurIndex>("setSkyBoxArrayCurIndex")
        .method<&getSkyBoxArrayCurIndex>("getSkyBoxArrayCurIndex");
}
}
