#pragma once

#include "client/scene/BakeRecord.h"
#include "client/scene/LightBakeClient.h"
#include "engine/render/LightBakeManager.h"
#include "engine/util/Singleton.h"

#include <memory>
#include <set>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
class RenderQueue;
}

namespace QUADRON
{
// The client's light-bake data: the records of baked sub-meshes by key, the ranked page image
// names and their textures, loaded once each, the bake file under the game's "asset/bake/",
// the bounds of the baked parts and the choice of the virtual lights that light a mesh being
// baked. The main thread changes it; meshes loading on the stream thread read records and image
// ranks under a shared lock and get copies.
class LightBakeManagerClient final : public ZEPH::LightBakeManager, public ZEPH::Singleton<LightBakeManagerClient>
{
public:
    static constexpr const char* BakeFolder = "asset/bake/";
    static constexpr std::uint32_t LightMapUsage = 36;

    LightBakeManagerClient();
    ~LightBakeManagerClient() override;

    using ZEPH::Singleton<LightBakeManagerClient>::Instance;

    void update() override;
    std::uint64_t makeKey(std::uint64_t templateId, std::uint32_t meshId) const override;
    std::uint64_t registerRecord(std::uint64_t templateId, std::uint32_t meshId) override;
    // False, queueing nothing, for an unknown key or without a "Bake" queue.
    bool addBakeRenderable(std::uint64_t key, ZEPH::Renderable* renderable) override;
    const BakeRecord& getRecordByNames(std::uint64_t templateId, const ZEPH::String& first,
                                       const ZEPH::String& second) override;
    // On the main thread the table's record; elsewhere a copy, kept per thread until its next call.
    const BakeRecord& getRecord(std::uint64_t key) override;
    void setBakeResult(std::uint64_t key, const ZEPH::Vector2& offset, const ZEPH::Vector2& scale,
                       const ZEPH::String& imageName) override;
    // An empty box empties the records' bounds and leaves the bake bounds as they are.
    void updateBounds(std::uint64_t templateId, const ZEPH::Box& box) override;
    void clear() override;
    void saveImage(ZEPH::Image* image, const ZEPH::String& fileName) override;
    void saveBakeFile() override;
    void loadBakeFile(const ZEPH::String& name, bool append) override;
    std::uint64_t getImageIndex(const ZEPH::String& name) override;
    ZEPH::Texture* getLightMapByName(const ZEPH::String& name) override;
    ZEPH::Texture* getLightMap(std::uint64_t index) override;
    void selectBakeLights(std::uint64_t key) override;
    const ZEPH::Box& getBakeBounds() const override { return m_bakeBounds; }

    LightBakeClient& bakeDelegate() { return *m_pBakeDelegate; }
    std::size_t recordCount() const { return m_records.size(); }
    // The "asset/bake/" folder of the game folder, ending with '/'.
    static ZEPH::String bakeDirectory();
    // A name from a script stays below "asset/bake/": no ".." part, no absolute path.
    static bool isSafeBakeName(const ZEPH::String& name);

    static const BakeRecord& defaultRecord();

private:
    bool onMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    ZEPH::RenderQueue* bakeQueue();
    void clearLocked();

    std::unique_ptr<LightBakeClient> m_pBakeDelegate;
    std::unordered_map<std::uint64_t, BakeRecord> m_records;
    std::set<ZEPH::String> m_imageNames;
    ZEPH::Box m_bakeBounds;
    std::vector<ZEPH::Texture*> m_lightMaps;
    ZEPH::RenderQueue* m_pBakeQueue = nullptr;
    std::thread::id m_mainThread;
    mutable std::shared_mutex m_lock;
};
}
