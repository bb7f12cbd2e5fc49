// The ocean's three textures: the normal and foam maps by name and the sky's cube map.
#include "engine/enginescene/OceanRender.h"

#include "engine/rendercore/Material.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

namespace ZEPH
{
namespace
{
// Null means no manager or an empty name, so callers have to cope with a map that has no texture.
Texture* textureNamed(const String& name)
{
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr || name.empty())
        return nullptr;
    return textures->createTexture(name, OceanRender::TextureUsage, Texture::LT_RESOURCE, false, false);
}

void giveBack(Texture*& texture)
{
    // Nulling the caller's pointer keeps a second release from returning the same use twice.
    TextureManager::giveBack(texture);
    texture = nullptr;
}
}

// Only creates the textures; their load() waits for bindTextures. The old pair goes back first, so
// a repeated call does not lose its uses.
void OceanRender::loadTextures()
{
    giveBack(m_pNormalTexture);
    giveBack(m_pFoamTexture);
    m_pNormalTexture = textureNamed(normalMapName);
    m_pFoamTexture = textureNamed(foamMapName);
}

// Fills the unit array alone, not the material. A missing texture is skipped, so its unit keeps
// what it held.
void OceanRender::bindTextures()
{
    if (m_pCubeTexture != nullptr)
        m_unitTextures[2] = m_pCubeTexture;
    if (m_pNormalTexture != nullptr)
    {
        m_pNormalTexture->load();
        m_unitTextures[0] = m_pNormalTexture;
    }
    if (m_pFoamTexture != nullptr)
    {
        m_pFoamTexture->load();
        m_unitTextures[1] = m_pFoamTexture;
    }
}

void OceanRender::renameMap(String& stored, Texture*& texture, std::int32_t unit, const String& name)
{
    if (!m_bBuilt)
    {
        stored = name;
        return;
    }
    if (name == stored)
        return;
    // Cleared before the texture goes back, so the unit does not point at a texture this object no
    // longer holds.
    m_unitTextures[unit] = nullptr;
    giveBack(texture);
    stored = name;
    texture = textureNamed(name);
    if (texture != nullptr)
        texture->load();
    // Runs for null as well: a name that yields no texture then clears the material's unit instead
    // of leaving the old map there.
    putOnUnit(unit, texture);
}

void OceanRender::putOnUnit(std::int32_t unit, Texture* texture)
{
    m_unitTextures[unit] = texture;
    // At once, not at the next grid build: a prepared ocean drew without the new texture.
    if (Material* material = getMaterial())
    {
        if (texture != nullptr)
            material->setTexture(unit, texture);
        else
            material->clearTexture(unit);
    }
}

void OceanRender::setNormalMapName(const String& name) { renameMap(normalMapName, m_pNormalTexture, 0, name); }

void OceanRender::setFoamMapName(const String& name) { renameMap(foamMapName, m_pFoamTexture, 1, name); }

void OceanRender::setCubeMap(Texture* texture)
{
    if (texture == nullptr)
        return;
    // Kept even before the grid is built, when the texture itself is not held.
    m_strCubeTextureName = texture->getName();
    if (!m_bBuilt)
        return;
    giveBack(m_pCubeTexture);
    texture->addRef();
    m_pCubeTexture = texture;
    putOnUnit(2, texture);
}

// Fills only empty members and leaves the units alone; bindTextures is what puts the placeholders
// there.
void OceanRender::loadFallbackTextures()
{
    static const String Placeholder = "enchanted_item_glint.png";
    for (Texture** texture : {&m_pNormalTexture, &m_pFoamTexture})
        if (*texture == nullptr && (*texture = textureNamed(Placeholder)) != nullptr)
            (*texture)->load();
}

void OceanRender::releaseTextures()
{
    // The units only borrow their pointers; the uses to give back belong to the three members
    // below.
    for (Texture*& unit : m_unitTextures)
        unit = nullptr;
    giveBack(m_pNormalTexture);
    giveBack(m_pFoamTexture);
    giveBack(m_pCubeTexture);
}
}
