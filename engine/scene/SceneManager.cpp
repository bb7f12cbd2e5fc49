/*
 * Fills the lighting and fog blocks in place, so addresses bound to them stay valid while their
 * contents change. Both the constructor and the main light setter pass directions through one
 * helper, which writes a light and its mirrored partner together.
 */
#include "engine/scene/SceneManager.h"

#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr float kShortestDirection = 1e-8f;

// (d, 1) for the direction, normalised when it is long enough, and its mirror about the
// vertical axis: 2 (d . up) up - d.
void storeDirectionAndMirror(float x, float y, float z, float direction[4], float mirror[4])
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // A zero vector skips the division and is stored as zeros, not NaN.
    if (length > kShortestDirection)
    {
        x /= length;
        y /= length;
        z /= length;
    }
    direction[0] = x;
    direction[1] = y;
    direction[2] = z;
    direction[3] = 1.0f;
    // With up as (0, 1, 0) the mirror only negates x and z: (0, 3, 4) gives (0, 0.6, 0.8) and (0,
    // 0.6, -0.8).
    mirror[0] = -x;
    mirror[1] = y;
    mirror[2] = -z;
    mirror[3] = 1.0f;
}

void copyColor(float to[4], const float from[4]) { std::memcpy(to, from, 4 * sizeof(float)); }
}

SceneManager::SceneManager()
{
    const float* mainLight = m_lights.mainLightDir;
    // The defaults hold no mirrored direction, so they are stored again; passing by value lets
    // source and target be the same array.
    setMainLightDir(mainLight[0], mainLight[1], mainLight[2]);
    const float* uiLight = m_lights.uiActorMainLightDir;
    storeDirectionAndMirror(uiLight[0], uiLight[1], uiLight[2], m_lights.uiActorMainLightDir,
                            m_lights.uiActorSubLightDir);
    for (Matrix4& matrix : m_shadowMatrices)
        matrix = Matrix4();
}

void SceneManager::setMainLightDir(float x, float y, float z)
{
    storeDirectionAndMirror(x, y, z, m_lights.mainLightDir, m_lights.subLightDir);
}

void SceneManager::setMainLightColor(const float color[4])
{
    copyColor(m_lights.mainLightColor, color);
    // The UI actor colours are separate and stay unchanged.
    copyColor(m_lights.actorMainLightColor, color);
}

void SceneManager::setSubLightColor(const float color[4])
{
    copyColor(m_lights.subLightColor, color);
    copyColor(m_lights.actorSubLightColor, color);
}

void SceneManager::setAmbientColor(const float color[4])
{
    copyColor(m_lights.ambientColor, color);
    copyColor(m_lights.actorAmbientColor, color);
}

void SceneManager::setFogParam(float start, float end, float density, float minColor)
{
    m_fog.param[0] = start;
    m_fog.param[1] = end;
    m_fog.param[2] = density;
    m_fog.param[3] = minColor;
}

void SceneManager::setFogColor(const float color[4]) { copyColor(m_fog.color, color); }
}
