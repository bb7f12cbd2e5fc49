/*
 * Turns the texture names of a mesh stream into resource names, finds companion textures by suffix
 * and answers look-ups by sub-mesh and kind. Parsing fills the name lists through
 * resolveTextureName and addCompanionTextures, and the getters read them afterwards. m_version and
 * m_textureDirs steer the result, so both must be set before names are resolved.
 */
#include "engine/model/Mesh.h"
#include "engine/model/SubMesh.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/util/PathUtil.h"

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kCompanionTextureUsage = 0x24;
const char* const kDefaultTextureName = "blank.png";

// Without a resource manager every name counts as missing, so no companion is added.
bool meshResourceExists(const String& name)
{
    const FileResourceManager* files = FileResourceManager::Instance();
    return files != nullptr && files->isResourceExist(name, true);
}

String meshDefaultTextureName()
{
    const Root* root = Root::Instance();
    const Texture* blank = root != nullptr ? root->getBlankTexture() : nullptr;
    return blank != nullptr ? blank->getName() : String(kDefaultTextureName);
}

// Keeps the final slash, so a name can be appended directly: "a/b/c.mesh" gives "a/b/". A path
// without a slash gives an empty string.
String meshDirectoryPart(const String& path)
{
    String formatted(path);
    PathUtil::FormatFilePath(formatted);
    const std::size_t slash = formatted.rfind('/');
    return slash == String::npos ? String() : formatted.substr(0, slash + 1);
}

Texture* createCompanionTexture(const String& name)
{
    TextureManager* textures = TextureManager::Instance();
    return textures != nullptr ? textures->createTexture(name, kCompanionTextureUsage, 0, false, false) : nullptr;
}
}

String Mesh::prefixedName(const String& name) const
{
    String prefix;
    // There is no break, so the last non-empty directory in iteration order wins.
    for (const auto& [key, value] : m_textureDirs)
        if (!value.empty())
            prefix = value;
    return prefix.empty() ? String() : PathUtil::ResolveResourcePath(prefix, name);
}

// For mesh "a/b.mesh" without texture directories, "t.png" becomes "a/t.png" in version 1 and
// stays "t.png" in later ones. A mesh name without a slash leaves the name alone in every version.
String Mesh::resolveTextureName(const String& name) const
{
    const bool meshHasDirectory = getName().find('/') != String::npos;
    if (m_version == 1)
    {
        if (!meshHasDirectory)
            return name;
        if (!m_textureDirs.empty())
            return prefixedName(name);
        return meshDirectoryPart(getName()) + name;
    }
    if (name.empty() || !meshHasDirectory)
        return name;
    return m_textureDirs.empty() ? name : prefixedName(name);
}

void Mesh::addCompanionTextures(SubMesh& subMesh, const String& diffuse)
{
    // The name is cut at its first dot, so "rock.png" and "rock.v2.png" both look for
    // "rock_nor.png". A name that starts with a dot has no base and gets no companions.
    const std::size_t dot = diffuse.find('.');
    if (diffuse.empty() || dot == String::npos || dot == 0)
        return;
    const String base = diffuse.substr(0, dot);
    struct Companion
    {
        const char* suffix;
        StringVector* list;
        void (SubMesh::*attach)(Texture*);
        // When false, a mesh with texture directories gets the name listed but no texture
        // attached; this concerns the normal map alone.
        bool attachedWithDirectories;
    };
    const Companion companions[] = {
        {"_nor.png", &m_normalNames, &SubMesh::setNormalTexture, false},
        {"_spe.png", &m_specularNames, &SubMesh::setSpecularTexture, true},
        {"_emi.png", &m_emissiveNames, &SubMesh::setEmissiveTexture, true},
    };
    for (const Companion& companion : companions)
    {
        const String candidate = base + companion.suffix;
        if (!meshResourceExists(candidate))
            continue;
        const bool directories = !m_textureDirs.empty();
        companion.list->push_back(directories ? prefixedName(candidate) : candidate);
        if (directories && !companion.attachedWithDirectories)
            continue;
        if (Texture* texture = createCompanionTexture(candidate))
            (subMesh.*companion.attach)(texture);
    }
}

String Mesh::getSubMeshTextureName(std::int32_t subMesh, std::int32_t kind) const
{
    auto entry = [subMesh](const StringVector& list) {
        return subMesh >= 0 && subMesh < static_cast<std::int32_t>(list.size()) ? list[std::size_t(subMesh)]
                                                                                : String();
    };
    switch (kind)
    {
    case 0:
        return entry(m_diffuseNames);
    case 2:
        return entry(m_normalNames);
    case 3:
        return entry(m_extraNames);
    case 4:
        return entry(m_specularNames);
    case 1:
    {
        // "wall.png" becomes "wall_s.png" here, unless ambient occlusion is on and has UVs, when
        // m_aoTextureName replaces it. A name that does not exist falls back to the blank texture.
        // An index out of range yields an empty name, which has no dot and is returned as it is.
        String name = entry(m_diffuseNames);
        const std::size_t dot = name.rfind('.');
        if (dot == String::npos)
            return name;
        name.insert(dot, "_s");
        if (m_bUseAO && !m_aoUVs.empty())
            name = m_aoTextureName;
        return meshResourceExists(name) ? name : meshDefaultTextureName();
    }
    default:
        return String();
    }
}

String Mesh::getNormalTextureName() const { return m_normalNames.empty() ? String() : m_normalNames.front(); }

String Mesh::getSpecularTextureName() const { return m_specularNames.empty() ? String() : m_specularNames.front(); }

String Mesh::getEmissiveTextureName() const { return m_emissiveNames.empty() ? String() : m_emissiveNames.front(); }
}
