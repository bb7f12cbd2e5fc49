/*
 * Loads the side files named after the scene: two text tables of names, the visibility data and
 * the environment map. An absent file is tolerated in each case: a table keeps its names,
 * visibility stays off, and the environment map falls back to the default skybox texture if none
 * is loaded.
 */
#include "engine/enginescene/Scene.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::size_t MaxTableLine = 511;

std::unique_ptr<DataStream> openTable(const String& fileName)
{
    FileResourceManager* files = FileResourceManager::Instance();
    if (files == nullptr || !files->isResourceExist(fileName, true))
        return nullptr;
    return files->openResource(fileName);
}
}

void Scene::loadTextTable(const String& fileName, std::set<String>& names, const char* missingFormat)
{
    std::unique_ptr<DataStream> stream = openTable(fileName);
    if (stream == nullptr)
    {
        ZEPH_LOG_ERROR(missingFormat, fileName.c_str());
        return;
    }
    // Cleared only once the file is open, so a missing table leaves the earlier names in place.
    names.clear();
    // One byte more than readLine is told to use, leaving room for a terminator.
    char line[MaxTableLine + 1];
    while (!stream->eof())
    {
        const std::size_t length = stream->readLine(line, MaxTableLine);
        // A length of 0 ends the table, even if the stream has more to give.
        if (length == 0)
            break;
        if (line[0] == '#')
            continue;
        names.insert(String(line, length));
    }
}

void Scene::loadOccludersTab()
{
    loadTextTable(m_strName + ".occluders", m_occluderNames, "OccludersTab not found [%s].");
}

void Scene::loadSkipOccludeeTab()
{
    loadTextTable(m_strName + ".ocskip", m_skipOccludeeNames, "OccludeeSkipNameTab not found [%s].");
}

void Scene::loadPVS()
{
    // Reset first, so that a failed load leaves culling off.
    m_bPvsLoaded = false;
    std::unique_ptr<DataStream> stream = openTable(m_strName + ".zpv");
    if (stream == nullptr)
        return;
    const String bytes = stream->readAllAsString();
    // The database keeps only a pointer, so this member must stay unchanged for as long as queries
    // run.
    m_pvsFileData.assign(bytes.begin(), bytes.end());
    m_pPvsResult = std::make_unique<std::uint32_t[]>(PvsResultSize);
    // An empty file still needs a valid pointer: the queries then answer "no data".
    static const std::uint8_t noBytes = 0;
    pvsSetData(m_pPvs.get(), m_pvsFileData.empty() ? &noBytes : m_pvsFileData.data(), m_pvsFileData.size());
    ZEPH_LOG_INFO("OC\xca\xfd\xbe\xdd\xbf\xe2\xb6\xc1\xc8\xeb\xb3\xc9\xb9\xa6\xa3\xac\xb4\xf3\xd0\xa1\xa3\xba%d "
                  "\xd7\xd6\xbd\xda\xa1\xa3",
                  int(m_pvsFileData.size()));
    m_bPvsLoaded = true;
}

void Scene::loadSceneEnvMap()
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Scene::loadSceneEnvMap");
    TextureManager* textures = TextureManager::Instance();
    SceneManager* manager = SceneManager::Instance();
    const String name = "LightProbe_" + m_strName + ".dds";
    FileResourceManager* files = FileResourceManager::Instance();
    if (textures != nullptr && files != nullptr && files->isResourceExist(name, true))
    {
        releaseTexture(m_pEnvironmentMap);
        m_pEnvironmentMap = textures->createTexture(name, 0, Texture::LT_RESOURCE, false, false);
        if (m_pEnvironmentMap != nullptr)
            m_pEnvironmentMap->load();
    }
    if (m_pEnvironmentMap == nullptr || !m_pEnvironmentMap->isLoaded())
    {
        releaseTexture(m_pEnvironmentMap);
        // The default texture belongs to the manager. The extra reference balances the
        // releaseTexture that a later load performs on this member.
        if (manager != nullptr && (m_pEnvironmentMap = manager->getDefaultSkyboxTexture()) != nullptr)
            m_pEnvironmentMap->addRef();
    }
    if (manager != nullptr)
        manager->setEnvironmentMap(m_pEnvironmentMap);
}
}
