/*
 * Creates render models through replaceable makers and remembers them by key, so that a repeated
 * request answers the index of the model already made. Creation goes through append, and no code
 * here takes a model out of the list. The overloads with a charge run the plain call and compare
 * counts around it to tell whether something new was made. A block model made before its texture
 * also waits in a pending map until the texture notice rebuilds it. Hand transforms and swing
 * switches are kept in maps of their own, by the id given.
 */
#include "client/objectrender/ModelManager.h"

#include "client/block/BlockConfigClient.h"
#include "client/objectrender/ObjectModel.h"
#include "client/objectrender/model/ItemBlockModel.h"
#include "client/objectrender/model/MeshModel.h"
#include "client/objectrender/model/PictureModel.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "logic/world/BlockConfigManager.h"

namespace QUADRON
{
namespace
{
// Compared with getRenderType: the first guards the cast in the rebuild maker, the second picks
// the special way out in release.
constexpr std::int32_t BlockRenderType = 0;
constexpr std::int32_t PartRenderType = 4;
// A node of the manager's ordered maps: its links and colour, before its key and value.
constexpr std::size_t MapNodeLinkBytes = 4 * sizeof(void*);

std::function<BlockConfigManager*()>& blockConfigSource()
{
    static std::function<BlockConfigManager*()> s_source;
    return s_source;
}

// With OpenGL ES 2 a block draws from its atlas, otherwise from its texture array.
bool hasRenderTexture(const BlockConfigClient& config)
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    if (root != nullptr && root->getRenderSettings().world().glesVersion == 2)
        return config.textureAtlas != nullptr;
    return config.blockTexture != nullptr;
}

void setMatItem(std::unique_ptr<MatItem>& item, float scale, const ZEPH::Vector3& offset, float rotationX,
                float rotationY, float rotationZ)
{
    // The record is allocated once and later overwritten in place, so a pointer getMatItem gave
    // out stays valid and shows the new values.
    if (item == nullptr)
        item = std::make_unique<MatItem>();
    *item = MatItem{scale, offset, rotationX, rotationY, rotationZ};
}
}

ModelManager::ModelMakers& ModelManager::modelMakers()
{
    // Filled on the first call and returned by reference for others to replace. partModel and
    // releasePartModel start empty: until they are installed, getOrCreate answers 0 for a new name
    // and release simply drops the reference.
    static ModelMakers s_makers = [] {
        ModelMakers makers;
        // The item kinds: blocks, mesh files and pictures.
        makers.blockModel = [](BlockConfigClient& config) -> ModelPtr {
            return std::make_shared<ItemBlockModel>(config);
        };
        makers.meshModel = [](const ZEPH::String& meshName) -> ModelPtr {
            return std::make_shared<MeshModel>(meshName);
        };
        makers.pictureModel = [](const ZEPH::String& pictureName, const ZEPH::Color& colour) -> ModelPtr {
            return std::make_shared<PictureModel>(pictureName, colour);
        };
        makers.rebuildBlockModel = [](ObjectModel& model, BlockConfigClient& config) {
            // The cast is unchecked. It holds because the models passed here come from the
            // blockModel maker; whoever replaces that maker must replace this one with it.
            static_cast<ItemBlockModel&>(model).buildMesh(config);
        };
        return makers;
    }();
    return s_makers;
}

void ModelManager::setBlockConfigSource(std::function<BlockConfigManager*()> source)
{
    blockConfigSource() = std::move(source);
}

BlockConfigManager* ModelManager::getBlockConfigs()
{
    const auto& source = blockConfigSource();
    return source ? source() : nullptr;
}

BlockConfigClient* ModelManager::preparedConfig(std::int32_t id)
{
    BlockConfigManager* configs = getBlockConfigs();
    if (configs == nullptr)
        return nullptr;
    // The shared pointer ends with this function, so the raw pointer returned keeps nothing alive;
    // both callers use it within their own call.
    const std::shared_ptr<BlockConfig> config = configs->getConfig(id, true);
    return config != nullptr ? &BlockConfigClient::fromConfig(*config) : nullptr;
}

std::int32_t ModelManager::append(ModelPtr model)
{
    if (model == nullptr)
        return 0;
    // The size after the push is the index: the first model gets 1. A null model leaves the list
    // as it was, which keepChargeOfNew relies on.
    models.push_back(std::move(model));
    return std::int32_t(models.size());
}

std::int32_t ModelManager::createModelFromBlock(std::int32_t id)
{
    BlockConfigClient* config = preparedConfig(id);
    if (config == nullptr)
    {
        ZEPH_LOG_ERROR("createModelFromBlock: no configuration for block %d", id);
        return 0;
    }
    // Looked up by the configuration's own id, not the argument: if the world answers id 300 with
    // block 1's configuration, both ids share one model.
    if (auto found = blockModels.find(config->id); found != blockModels.end())
        return found->second;
    const auto& make = modelMakers().blockModel;
    ModelPtr model = make ? make(*config) : nullptr;
    const std::int32_t index = append(model);
    // A failed creation is not recorded, so the next request tries again.
    if (index == 0)
        return 0;
    blockModels[config->id] = index;
    // Keyed as blockModels is: an id the world answers with another block's configuration
    // (its default) waits under that block, where the texture arrival looks.
    if (!hasRenderTexture(*config))
        pendingBlockModels.try_emplace(config->id, model);
    return index;
}

std::int32_t ModelManager::createModelFromMesh(const ZEPH::String& name)
{
    if (auto found = meshModels.find(name); found != meshModels.end())
        return found->second;
    const auto& make = modelMakers().meshModel;
    const std::int32_t index = append(make ? make(name) : nullptr);
    if (index != 0)
        meshModels[name] = index;
    return index;
}

std::int32_t ModelManager::createModelFromPicture(const ZEPH::String& name, const ZEPH::Color& colour)
{
    if (auto found = pictureModels.find(name); found != pictureModels.end())
        return found->second;
    const auto& make = modelMakers().pictureModel;
    const std::int32_t index = append(make ? make(name, colour) : nullptr);
    if (index != 0)
        pictureModels[name] = index;
    return index;
}

std::int32_t ModelManager::createModelFromMesh(const ZEPH::String& name, LUA_REGISTER::NativeCharge charge)
{
    // Taken before the call, as growth of the list is the only sign that a model was made: a known
    // name and a failed maker both leave it equal.
    const std::size_t before = models.size();
    const std::int32_t index = createModelFromMesh(name);
    keepChargeOfNew(before, models.size(), std::move(charge));
    return index;
}

std::int32_t ModelManager::createModelFromPicture(const ZEPH::String& name, const ZEPH::Color& colour,
                                                  LUA_REGISTER::NativeCharge charge)
{
    const std::size_t before = models.size();
    const std::int32_t index = createModelFromPicture(name, colour);
    keepChargeOfNew(before, models.size(), std::move(charge));
    return index;
}

std::size_t ModelManager::scriptModelBytes(const ZEPH::String& name, std::size_t modelBytes)
{
    // The list's pointer and the name's map entry.
    constexpr std::size_t EntryBytes = sizeof(ModelPtr) + MapNodeLinkBytes + sizeof(ZEPH::String) +
                                       sizeof(std::int32_t);
    return modelBytes + EntryBytes + name.size() + sizeof(LUA_REGISTER::NativeCharge);
}

void ModelManager::keepChargeOfNew(std::size_t countBefore, std::size_t countAfter, LUA_REGISTER::NativeCharge charge)
{
    // A charge not kept here is destroyed with the parameter. Kept ones are not tied to a single
    // entry, which suffices as entries are not removed one by one.
    if (countAfter > countBefore)
        scriptCharges.push_back(std::move(charge));
}

std::int32_t ModelManager::getOrCreate(const ZEPH::String& meshName, std::int32_t shape, std::uint64_t ownerId,
                                       float alpha, float discardAlpha)
{
    // Part prototypes and mesh models share this map, so the first successful call for a name,
    // here or in createModelFromMesh, decides which kind of model it stands for.
    if (auto found = meshModels.find(meshName); found != meshModels.end())
        return found->second;
    const auto& make = modelMakers().partModel;
    const std::int32_t index = append(make ? make(meshName, shape, ownerId, alpha, discardAlpha) : nullptr);
    if (index != 0)
        meshModels[meshName] = index;
    return index;
}

void ModelManager::release(ModelPtr& model)
{
    // The copy is handed over while the caller's reference still holds, so a receiver that keeps
    // it, not the reset below, decides when the model ends.
    if (model != nullptr && model->getRenderType() == PartRenderType)
        if (const auto& hand = modelMakers().releasePartModel)
            hand(model);
    model.reset();
}

ModelManager::ModelPtr ModelManager::getModelAt(std::int32_t index, std::uint64_t ownerId) const
{
    // Index 1 names the first element. No null check is needed after this, as append refuses null
    // models.
    if (index < 1 || std::size_t(index) > models.size())
        return {};
    const ModelPtr& model = models[std::size_t(index) - 1];
    ModelPtr clone = model->clone(ownerId);
    return clone != nullptr ? clone : model;
}

void ModelManager::setBrightnessScale(std::int32_t index, float scale)
{
    if (index >= 1 && std::size_t(index) <= models.size())
        models[std::size_t(index) - 1]->setBrightnessScale(scale);
}

void ModelManager::setModelMatItemFirst(std::int32_t id, float scale, const ZEPH::Vector3& offset, float rotationX,
                                        float rotationY, float rotationZ)
{
    setMatItem(firstPersonMatItems[id], scale, offset, rotationX, rotationY, rotationZ);
}

void ModelManager::setModelMatItemThird(std::int32_t id, float scale, const ZEPH::Vector3& offset, float rotationX,
                                        float rotationY, float rotationZ)
{
    std::unique_ptr<MatItem>& item = thirdPersonMatItems[id];
    // Null means the entry was inserted just now. After calls with scale 1 and then 2 this view
    // still holds 1, while the first-person one holds 2.
    if (item == nullptr)
        setMatItem(item, scale, offset, rotationX, rotationY, rotationZ);
}

void ModelManager::setModelMatItemFirst(std::int32_t id, float scale, const ZEPH::Vector3& offset, float rotationX,
                                        float rotationY, float rotationZ, LUA_REGISTER::NativeCharge charge)
{
    const std::size_t before = firstPersonMatItems.size();
    setModelMatItemFirst(id, scale, offset, rotationX, rotationY, rotationZ);
    // Overwriting an existing record does not grow the map, so such a call's charge is let go.
    keepChargeOfNew(before, firstPersonMatItems.size(), std::move(charge));
}

void ModelManager::setModelMatItemThird(std::int32_t id, float scale, const ZEPH::Vector3& offset, float rotationX,
                                        float rotationY, float rotationZ, LUA_REGISTER::NativeCharge charge)
{
    const std::size_t before = thirdPersonMatItems.size();
    setModelMatItemThird(id, scale, offset, rotationX, rotationY, rotationZ);
    keepChargeOfNew(before, thirdPersonMatItems.size(), std::move(charge));
}

void ModelManager::setSwing(std::int32_t id, bool swing, LUA_REGISTER::NativeCharge charge)
{
    const std::size_t before = swingItems.size();
    setSwing(id, swing);
    keepChargeOfNew(before, swingItems.size(), std::move(charge));
}

std::size_t ModelManager::scriptMatItemBytes(std::int32_t id, std::int32_t view) const
{
    // The map's node (its links, the id and the pointer), the item and the kept charge.
    constexpr std::size_t RecordBytes = MapNodeLinkBytes + sizeof(std::int32_t) + sizeof(std::unique_ptr<MatItem>) +
                                        sizeof(MatItem) + sizeof(LUA_REGISTER::NativeCharge);
    // Each view has its own map, so an id costs once for the first person and once for the third.
    return matItems(view).count(id) != 0 ? 0 : RecordBytes;
}

std::size_t ModelManager::scriptSwingBytes(std::int32_t id) const
{
    constexpr std::size_t RecordBytes =
        MapNodeLinkBytes + sizeof(std::int32_t) + sizeof(bool) + sizeof(LUA_REGISTER::NativeCharge);
    return swingItems.count(id) != 0 ? 0 : RecordBytes;
}

const MatItem* ModelManager::getMatItem(std::int32_t modelId, std::int32_t view) const
{
    const auto& items = matItems(view);
    const auto found = items.find(modelId);
    return found != items.end() ? found->second.get() : nullptr;
}

bool ModelManager::getSwing(std::int32_t modelId) const
{
    const auto found = swingItems.find(modelId);
    // Not found reads as true; only a stored false turns the swing off.
    return found == swingItems.end() || found->second;
}

void ModelManager::onBlockTextureReady(std::int32_t blockId)
{
    BlockConfigClient* config = preparedConfig(blockId);
    if (config == nullptr || blockModels.count(config->id) == 0)
        return;
    const auto pending = pendingBlockModels.find(config->id);
    if (pending == pendingBlockModels.end())
        return;
    const ModelPtr model = pending->second;
    // Erased before the rebuild, so a second notice for this block finds nothing; the copy above
    // keeps the model usable.
    pendingBlockModels.erase(pending);
    if (model != nullptr && model->getRenderType() == BlockRenderType)
        if (const auto& rebuild = modelMakers().rebuildBlockModel)
            rebuild(*model, *config);
}
}
