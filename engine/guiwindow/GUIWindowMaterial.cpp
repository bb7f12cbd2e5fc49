// A window's alpha and colours, its material, mask texture, own program and shader values.
#include "engine/guiwindow/GUIWindow.h"

#include "engine/guirender/GUIMaterialType.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kMaskTextureUsage = 4;
// Serves twice in setMaskTextureName: as the unit whose sampler state is read from the mask
// material and as the unit it is set on in the texture.
constexpr std::int32_t kMaskUnit = 1;

// Red, green and blue on the 1/255 steps of the 32-bit packing; alpha given.
void requantise(Color& colour, float alpha)
{
    // The byte is divided by 255 again, so a channel packed as 128 becomes 128/255, about 0.502.
    colour.r = float(Color::channelToByte(colour.r)) / 255.0f;
    colour.g = float(Color::channelToByte(colour.g)) / 255.0f;
    colour.b = float(Color::channelToByte(colour.b)) / 255.0f;
    colour.a = alpha;
}
}

// Stores the clamped alpha, puts a stepped copy into the draw and text colours, and passes the
// call down the tree. A change within the tolerance stops here, so the children are not visited
// either. Infinity stops here too: it makes the tolerance infinite, and infinity is not greater
// than itself.
void GUIWindow::SetAlpha(float alpha)
{
    // Not a number compares false and changes nothing.
    const float tolerance = 0.0001f * std::max({1.0f, std::fabs(alpha), std::fabs(m_alpha)});
    if (!(std::fabs(alpha - m_alpha) > tolerance))
        return;
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Rounds down to a 1/255 step: 0.5 gives floor(127.5) / 255 = 127/255, about 0.498, in the
    // colours, while m_alpha keeps 0.5.
    const float steps = std::floor(m_alpha * 255.0f) / 255.0f;
    requantise(m_drawColor, steps);
    requantise(m_textColor, steps);
    m_bDirty = true;
    // Children get the value as passed in; each clamps it for itself.
    for (GUIWindow* each : m_children)
        each->SetAlpha(alpha);
}

void GUIWindow::setMaterial(std::int32_t materialType)
{
    GUIRenderManager* render = GUIRenderManager::Instance();
    if (render == nullptr)
        return;
    ReplaceMaterial(render->GetMaterial(materialType));
}

// The material holds addresses of values in the two parameter maps, hence the removal before the
// switch. The values stay in the maps, but nothing here attaches them to the new material. Null is
// accepted and leaves the window without a material.
void GUIWindow::ReplaceMaterial(const Ref<Material>& material)
{
    // The old material must not read this window's values once it is no longer the window's.
    if (m_material)
    {
        for (const auto& [name, value] : m_shaderParams1f)
            m_material->removeShaderParamsReading(&value);
        for (const auto& [name, value] : m_shaderParams4f)
            m_material->removeShaderParamsReading(&value);
    }
    m_material = material;
    m_bDirty = true;
}

// The new name is stored before the texture is made, so it reads back even when no texture
// results; setting the same name again then returns at once without another attempt.
void GUIWindow::setMaskTextureName(const GUIString& name)
{
    if (name.sameUnits(m_maskTextureName))
        return;
    ReleaseMaskTexture();
    ReplaceHeldText(m_maskTextureName, name);
    m_bDirty = true;
    TextureManager* textures = TextureManager::Instance();
    if (name.empty() || textures == nullptr)
        return;
    m_maskTexture = textures->createTexture(name.c_str(), kMaskTextureUsage, Texture::LT_RESOURCE, false, false);
    if (m_maskTexture == nullptr)
        return;
    m_maskTexture->load();
    // The mask texture takes over the sampler state of the shared mask material; without a render
    // manager or that material it keeps its own.
    if (GUIRenderManager* render = GUIRenderManager::Instance())
        if (const Ref<Material>& mask = render->GetMaterial(GUIMaterial_Mask))
            m_maskTexture->setSamplerState(mask->getSamplerState(kMaskUnit), kMaskUnit);
}

void GUIWindow::ReleaseMaskTexture()
{
    TextureManager::giveBack(m_maskTexture);
    // Cleared so that a second release does not give the same texture back again.
    m_maskTexture = nullptr;
}

// All checks come before the replacement, so false leaves the current material in place. The new
// material is made from the current one, which may be null.
bool GUIWindow::bindProgram(const String& programName)
{
    ShaderProgramManager* programs = ShaderProgramManager::current();
    GUIRenderManager* render = GUIRenderManager::Instance();
    if (programs == nullptr || render == nullptr || programs->getShaderProgram(programName) == nullptr)
        return false;
    ReplaceMaterial(render->CreateWindowMaterial(programName, m_material.get()));
    return true;
}

// A name already present keeps its old value, and the result is still true; modifyShaderParam1f is
// the way to change it. Without a material the value is just stored.
bool GUIWindow::insertShaderParam1f(const String& name, float value)
{
    const auto [at, inserted] = m_shaderParams1f.try_emplace(name, value);
    if (inserted)
        m_heldTextBytes += ShaderParam1fEntryBytes + name.size();
    if (m_material)
    {
        // Once: further entries would read the same value.
        m_material->removeShaderParamsReading(&at->second);
        // Passes the address of the map's value, not a copy, so the entry must stay where it is
        // while the material reads it.
        m_material->addShaderParam(name, SPT_FLOAT, &at->second, 1, 0);
    }
    return true;
}

// The four-component counterpart of insertShaderParam1f, with its own map and the same rule for
// names already present.
bool GUIWindow::insertShaderParam4f(const String& name, const Vector4& value)
{
    const auto [at, inserted] = m_shaderParams4f.try_emplace(name, value);
    if (inserted)
        m_heldTextBytes += ShaderParam4fEntryBytes + name.size();
    if (m_material)
    {
        m_material->removeShaderParamsReading(&at->second);
        m_material->addShaderParam(name, SPT_VEC4, &at->second, 1, 0);
    }
    return true;
}

// Writes into the existing map entry, so a material reading that address sees the new value
// without being registered again. False means the name was not inserted before; nothing is
// created.
bool GUIWindow::modifyShaderParam1f(const String& name, float value)
{
    const auto found = m_shaderParams1f.find(name);
    if (found == m_shaderParams1f.end())
        return false;
    found->second = value;
    return true;
}

bool GUIWindow::modifyShaderParam4f(const String& name, const Vector4& value)
{
    const auto found = m_shaderParams4f.find(name);
    if (found == m_shaderParams4f.end())
        return false;
    found->second = value;
    return true;
}
}
