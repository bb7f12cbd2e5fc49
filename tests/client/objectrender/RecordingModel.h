/*
 * Lets tests of model handling see what was asked of the makers without building real models.
 * Constructing a RecordingMakers fills the manager's process-wide table with makers that create
 * recording models and keep a reference to each, and its destructor empties the table again. The
 * installed makers hold a pointer to that object, so it has to outlive their use.
 */
#pragma once

#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectModel.h"

#include <memory>
#include <string>
#include <vector>

// A model of any kind that notes what was done with it; the part kind clones for each owner.
class RecordingModel : public QUADRON::ObjectModel
{
public:
    static constexpr std::int32_t PartType = 4;

    RecordingModel(std::int32_t type, std::string source, std::uint64_t owner = 0)
        : renderType(type), name(std::move(source)), ownerId(owner)
    {
    }
    // Virtual from here down: tests extend it, and the model base's destructor is not.
    virtual ~RecordingModel() = default;

    bool render(std::uint32_t, const ZEPH::Matrix4&, ZEPH::Camera*, bool, bool, bool) override { return true; }
    bool addToRenderQueue(std::uint32_t, bool, bool, bool) override { return true; }
    std::int32_t getRenderType() const override { return renderType; }
    ZEPH::String getModelName() const override { return ZEPH::String(name.c_str()); }
    std::shared_ptr<ObjectModel> clone(std::uint64_t owner) override
    {
        // Other kinds give an empty pointer, so callers must test the result. A copy takes the new
        // owner and the brightness scale, starts with a fresh colour and rebuild count, and is not
        // entered in the makers' list.
        if (renderType != PartType)
            return {};
        auto copy = std::make_shared<RecordingModel>(renderType, name, owner);
        copy->setBrightnessScale(getBrightnessScale());
        return copy;
    }

    std::int32_t renderType;
    std::string name;
    std::uint64_t ownerId;
    ZEPH::Color colour;
    int rebuilds = 0;
};

// Makers of recording models, installed for the life of the object.
class RecordingMakers
{
public:
    RecordingMakers()
    {
        QUADRON::ModelManager::ModelMakers& makers = QUADRON::ModelManager::modelMakers();
        makers.blockModel = [this](QUADRON::BlockConfigClient& config) {
            // The id becomes the name a test can check: id 12 gives "block 12".
            return made(0, "block " + std::to_string(config.id));
        };
        makers.meshModel = [this](const ZEPH::String& mesh) { return made(2, mesh.c_str()); };
        makers.pictureModel = [this](const ZEPH::String& picture, const ZEPH::Color& colour) {
            auto model = made(1, picture.c_str());
            static_cast<RecordingModel&>(*model).colour = colour;
            return model;
        };
        makers.partModel = [this](const ZEPH::String& mesh, std::int32_t, std::uint64_t owner, float, float) {
            auto model = made(RecordingModel::PartType, mesh.c_str());
            static_cast<RecordingModel&>(*model).ownerId = owner;
            return model;
        };
        // The cast relies on the model having come from these makers.
        makers.rebuildBlockModel = [](QUADRON::ObjectModel& model, QUADRON::BlockConfigClient&) {
            ++static_cast<RecordingModel&>(model).rebuilds;
        };
        // Keeps the released model alive, so a test can still inspect it.
        makers.releasePartModel = [this](std::shared_ptr<QUADRON::ObjectModel> model) {
            released.push_back(std::move(model));
        };
    }
    ~RecordingMakers() { QUADRON::ModelManager::modelMakers() = {}; }
    // A copy's destructor would empty the table while the first object still relies on it.
    RecordingMakers(const RecordingMakers&) = delete;
    RecordingMakers& operator=(const RecordingMakers&) = delete;

    std::shared_ptr<QUADRON::ObjectModel> made(std::int32_t type, const std::string& name)
    {
        auto model = std::make_shared<RecordingModel>(type, name);
        // Models are listed in the order they were made.
        models.push_back(model);
        return model;
    }

    std::vector<std::shared_ptr<RecordingModel>> models;
    std::vector<std::shared_ptr<QUADRON::ObjectModel>> released;
};
