/*
 * Holds the bake records by key and the lightmap pages by rank. A bake step empties the tables,
 * then has the delegate walk the scenes, where each target queues its bake pass and reports its
 * box back through updateBounds. A page's index is its name's position in the ordered name set,
 * and the texture list runs parallel to that set. Changes to the records take the lock
 * exclusively; the main thread reads without it, other threads read under a shared lock.
 */
#include "client/scene/LightBakeManagerClient.h"

#include "engine/log/Log.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace QUADRON
{
// The constructing thread counts as the main thread from here on and so reads without the lock;
// the manager has to be made on the thread that changes the tables.
LightBakeManagerClient::LightBakeManagerClient()
    : m_pBakeDelegate(std::make_unique<LightBakeClient>()), m_mainThread(std::this_thread::get_id())
{
    m_pBakeQueue = bakeQueue();
}

LightBakeManagerClient::~LightBakeManagerClient() = default;

const BakeRecord& LightBakeManagerClient::defaultRecord()
{
    static const BakeRecord s_default;
    return s_default;
}

ZEPH::RenderQueue* LightBakeManagerClient::bakeQueue()
{
    if (m_pBakeQueue != nullptr)
        return m_pBakeQueue;
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    // Looked up again while missing: the queues may be read after this manager is made.
    m_pBakeQueue = scene != nullptr ? scene->getRenderQueue("Bake") : nullptr;
    return m_pBakeQueue;
}

void LightBakeManagerClient::update()
{
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (scene == nullptr || !scene->sceneSettings().enableLightBake)
        return;
    // Clearing comes first, since the walk below fills in bounds for the new step. It also drops
    // records and page names that came from a bake file.
    clear();
    m_pBakeDelegate->collectBakeTargets();
}

std::uint64_t LightBakeManagerClient::makeKey(std::uint64_t templateId, std::uint32_t meshId) const
{
    return bakeRecordKey(templateId, meshId);
}

std::uint64_t LightBakeManagerClient::registerRecord(std::uint64_t templateId, std::uint32_t meshId)
{
    const std::uint64_t key = makeKey(templateId, meshId);
    std::unique_lock lock(m_lock);
    // A key registered twice keeps its first record, with any bake result already stored in it.
    const auto [found, inserted] = m_records.try_emplace(key);
    if (inserted)
    {
        found->second.id = key;
        found->second.templateId = static_cast<std::int64_t>(templateId);
        found->second.meshId = meshId;
    }
    return key;
}

bool LightBakeManagerClient::addBakeRenderable(std::uint64_t key, ZEPH::Renderable* renderable)
{
    // The table is read here without the lock, so this call belongs on the main thread.
    ZEPH::RenderQueue* queue = bakeQueue();
    if (queue == nullptr || m_records.count(key) == 0)
        return false;
    queue->addRenderable(renderable);
    return true;
}

const BakeRecord& LightBakeManagerClient::getRecordByNames(std::uint64_t templateId, const ZEPH::String& first,
                                                           const ZEPH::String& second)
{
    return getRecord(makeKey(templateId, bakeMeshId(first, second)));
}

const BakeRecord& LightBakeManagerClient::getRecord(std::uint64_t key)
{
    if (onMainThread())
    {
        const auto found = m_records.find(key);
        return found != m_records.end() ? found->second : defaultRecord();
    }
    // A reference into the table would not survive the main thread's next clear.
    thread_local BakeRecord t_copy;
    // The lock covers the whole copy, strings included. A second call on the same thread
    // overwrites the record the first one returned.
    std::shared_lock lock(m_lock);
    const auto found = m_records.find(key);
    t_copy = found != m_records.end() ? found->second : defaultRecord();
    return t_copy;
}

void LightBakeManagerClient::setBakeResult(std::uint64_t key, const ZEPH::Vector2& offset,
                                           const ZEPH::Vector2& scale, const ZEPH::String& imageName)
{
    std::unique_lock lock(m_lock);
    const auto found = m_records.find(key);
    if (found == m_records.end())
        return;
    found->second.offset = offset;
    found->second.scale = scale;
    // The name goes into the record alone: the ranked page names do not change here, so
    // getImageIndex does not find a new name through this call.
    found->second.imageName = imageName;
    found->second.valid = true;
}

void LightBakeManagerClient::updateBounds(std::uint64_t templateId, const ZEPH::Box& box)
{
    std::unique_lock lock(m_lock);
    // One template id can own several records, one per mesh id, and the key is not searchable by
    // template, so the whole table is walked.
    for (auto& [key, record] : m_records)
    {
        if (record.templateId != static_cast<std::int64_t>(templateId))
            continue;
        if (box.isValid)
            record.bounds.setExtents(box.vMin, box.vMax);
        else
            record.bounds.setEmpty();
    }
    // An empty box's centre lies near the largest float: it would stretch the bake shadow camera.
    if (box.isValid)
        m_bakeBounds.mergePoint(box.getCenter());
}

// The caller holds the lock exclusively. Names and textures are emptied together because an index
// must mean the same page in both.
void LightBakeManagerClient::clearLocked()
{
    m_records.clear();
    m_lightMaps.clear();
    m_imageNames.clear();
}

void LightBakeManagerClient::clear()
{
    std::unique_lock lock(m_lock);
    clearLocked();
}

std::uint64_t LightBakeManagerClient::getImageIndex(const ZEPH::String& name)
{
    std::shared_lock lock(m_lock, std::defer_lock);
    if (!onMainThread())
        lock.lock();
    // An unknown name yields the number of names, one past the last rank: with "a" and "b" stored,
    // "b" gives 1 and "c" gives 2, which getLightMap answers with the black texture. Ranks can
    // shift when names are added, so an index should not be kept across a load.
    const auto found = m_imageNames.find(name);
    return static_cast<std::uint64_t>(std::distance(m_imageNames.begin(), found));
}

ZEPH::Texture* LightBakeManagerClient::getLightMapByName(const ZEPH::String& name)
{
    return getLightMap(getImageIndex(name));
}

ZEPH::Texture* LightBakeManagerClient::getLightMap(std::uint64_t index)
{
    ZEPH::Texture* black = ZEPH::TextureManager::defaultBlackTexture();
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (scene == nullptr || !scene->sceneSettings().enableLightMap || index >= m_lightMaps.size())
        return black;
    if (m_lightMaps[index] != nullptr)
        return m_lightMaps[index];
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (textures == nullptr)
        return black;
    // The index was checked against the texture list, which loadBakeFile sizes to the name set, so
    // this step stays inside the set.
    const ZEPH::String& name = *std::next(m_imageNames.begin(), static_cast<std::ptrdiff_t>(index));
    ZEPH::Texture* texture = textures->createTexture(name, LightMapUsage, 0, false, false);
    if (texture == nullptr)
        return black;
    texture->setFullResolution(true);
    // Not cached on failure: the next request tries again.
    if (!texture->load())
        return black;
    m_lightMaps[index] = texture;
    return texture;
}
}
