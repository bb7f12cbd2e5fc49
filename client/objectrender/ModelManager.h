#pragma once

#include "client/objectrender/MatItem.h"
#include "engine/math/Color.h"
#include "engine/memory/String.h"
#include "engine/script/NativeCharge.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace QUADRON
{
class BlockConfigClient;
class BlockConfigManager;
class ObjectModel;

// Makes every render model and hands it out by index: position in the list + 1, 0 for none.
// Models stay for the life of the manager, so an index stays valid. Keeps per held model its
// first- and third-person hand transforms and its swing switch. Main thread.
class ModelManager : public ZEPH::Singleton<ModelManager>
{
public:
    using ModelPtr = std::shared_ptr<ObjectModel>;

    // The model kinds live above this module; their makers are installed by the client
    // start-up. A missing maker makes no model (index 0).
    struct ModelMakers
    {
        std::function<ModelPtr(BlockConfigClient& config)> blockModel;
        std::function<ModelPtr(const ZEPH::String& meshName)> meshModel;
        std::function<ModelPtr(const ZEPH::String& pictureName, const ZEPH::Color& colour)> pictureModel;
        std::function<ModelPtr(const ZEPH::String& meshName, std::int32_t shape, std::uint64_t ownerId, float alpha,
                               float discardAlpha)>
            partModel;
        // A block model built before its textures arrived builds its mesh again.
        std::function<void(ObjectModel& blockModel, BlockConfigClient& config)> rebuildBlockModel;
        // A part model's last reference goes on the stream thread's round trip, so that it is
        // destroyed on the main thread on a later frame.
        std::function<void(ModelPtr partModel)> releasePartModel;
    };
    static ModelMakers& modelMakers();
    // The world's block configurations; none while no world runs.
    static void setBlockConfigSource(std::function<BlockConfigManager*()> source);
    // What the source answers now; null without a source or a world.
    static BlockConfigManager* getBlockConfigs();

    static constexpr std::int32_t FirstPersonView = 1;
    // One of the views that read the third-person record: any but the first.
    static constexpr std::int32_t ThirdPersonView = 0;

    ModelManager() = default;
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

    std::int32_t createModelFromBlock(std::int32_t id);
    std::int32_t createModelFromMesh(const ZEPH::String& name);
    // The name alone is the key: a later colour for the same name gets the first model.
    std::int32_t createModelFromPicture(const ZEPH::String& name, const ZEPH::Color& colour);
    // A script's call: the model it makes keeps the charge, of at least scriptModelBytes, while
    // the manager keeps the model; a call that finds its model made drops it.
    std::int32_t createModelFromMesh(const ZEPH::String& name, LUA_REGISTER::NativeCharge charge);
    std::int32_t createModelFromPicture(const ZEPH::String& name, const ZEPH::Color& colour,
                                        LUA_REGISTER::NativeCharge charge);
    // What a script's new model holds: the model (modelBytes) and its entries here.
    static std::size_t scriptModelBytes(const ZEPH::String& name, std::size_t modelBytes);
    // Whether a call for the name finds its model made, and so makes nothing.
    bool madeFromMesh(const ZEPH::String& name) const { return meshModels.count(name) != 0; }
    bool madeFromPicture(const ZEPH::String& name) const { return pictureModels.count(name) != 0; }
    // There are no special names.
    std::int32_t createModelFromSpecialName(const ZEPH::String& /*name*/) const { return 0; }
    // The mesh name alone is the key: the prototype keeps the values of the first call.
    std::int32_t getOrCreate(const ZEPH::String& meshName, std::int32_t shape, std::uint64_t ownerId, float alpha,
                             float discardAlpha);
    void release(ModelPtr& model);
    // The model's clone for this owner where its kind clones, else the shared model; empty out
    // of range.
    ModelPtr getModelAt(std::int32_t index, std::uint64_t ownerId) const;
    void setBrightnessScale(std::int32_t index, float scale);

    // The first-person values are overwritten by every call; the third-person ones and the
    // swing switch keep the first call's.
    void setModelMatItemFirst(std::int32_t id, float scale, const ZEPH::Vector3& offset, float rotationX,
                              float rotationY, float rotationZ);
    void setModelMatItemThird(std::int32_t id, float scale, const ZEPH::Vector3& offset, float rotationX,
                              float rotationY, float rotationZ);
    void setSwing(std::int32_t id, bool swing) { swingItems.try_emplace(id, swing); }
    // A script's calls: the record a call makes for a new id keeps the charge, of at least what
    // scriptMatItemBytes or scriptSwingBytes answered before, while the manager keeps the record;
    // a call that finds its record drops it.
    void setModelMatItemFirst(std::int32_t id, float scale, const ZEPH::Vector3& offset, float rotationX,
                              float rotationY, float rotationZ, LUA_REGISTER::NativeCharge charge);
    void setModelMatItemThird(std::int32_t id, float scale, const ZEPH::Vector3& offset, float rotationX,
                              float rotationY, float rotationZ, LUA_REGISTER::NativeCharge charge);
    void setSwing(std::int32_t id, bool swing, LUA_REGISTER::NativeCharge charge);
    // What a script's call would add for the id: nothing once its record is made.
    std::size_t scriptMatItemBytes(std::int32_t id, std::int32_t view) const;
    std::size_t scriptSwingBytes(std::int32_t id) const;
    // View 1 is the first person, any other the third; null without a record.
    const MatItem* getMatItem(std::int32_t modelId, std::int32_t view) const;
    // True for a model never set.
    bool getSwing(std::int32_t modelId) const;

    // After the block's textures were loaded: a block model built without them builds its
    // mesh again, once.
    void onBlockTextureReady(std::int32_t blockId);

    std::size_t getModelCount() const { return models.size(); }

private:
    // The configuration the world answers for the id, preparing it; null without one.
    static BlockConfigClient* preparedConfig(std::int32_t id);
    std::int32_t append(ModelPtr model);
    // The charge stays when the call it came with made something: the count it grew went up.
    void keepChargeOfNew(std::size_t countBefore, std::size_t countAfter, LUA_REGISTER::NativeCharge charge);
    const std::map<std::int32_t, std::unique_ptr<MatItem>>& matItems(std::int32_t view) const
    {
        return view == FirstPersonView ? firstPersonMatItems : thirdPersonMatItems;
    }

    std::vector<ModelPtr> models;
    std::map<std::int32_t, std::int32_t> blockModels;
    std::map<ZEPH::String, std::int32_t> pictureModels;
    // Shared by mesh models and part-model prototypes.
    std::map<ZEPH::String, std::int32_t> meshModels;
    std::map<std::int32_t, std::unique_ptr<MatItem>> thirdPersonMatItems;
    std::map<std::int32_t, std::unique_ptr<MatItem>> firstPersonMatItems;
    std::map<std::int32_t, bool> swingItems;
    std::map<std::int32_t, ModelPtr> pendingBlockModels;
    // Of the models and records scripts made, as long as they stay.
    std::vector<LUA_REGISTER::NativeCharge> scriptCharges;
};
}
