#pragma once

#include "client/item/ItemHolders.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class Camera;
}

namespace QUADRON
{
class DropItemClient;
class MissileClient;
class ObjectModel;

// The item model of an id from the model manager; empty out of range or without a manager.
std::shared_ptr<ObjectModel> itemModelAt(std::int32_t itemId);

// Draws the dropped items: bobbing and spinning (or the fixed rotation a script set, shaken),
// scaled and offset by model kind, in the scene's light colour; moves each item's node and
// keeps its head text and effects going. Owned by the object render manager. Main thread.
class DropItemRender
{
public:
    // The render type of a block model, a picture, a mesh, a part.
    static constexpr std::int32_t BlockModel = 0;
    static constexpr std::int32_t PictureModel = 1;
    static constexpr std::int32_t MeshModel = 2;
    static constexpr std::int32_t PartModel = 4;
    // Every dropped item's drawing starts from this seed, so its offsets are the same each frame.
    static constexpr std::uint64_t Seed = 187;

    DropItemRender();
    virtual ~DropItemRender();
    DropItemRender(const DropItemRender&) = delete;
    DropItemRender& operator=(const DropItemRender&) = delete;

    // The object render manager's, or null.
    static DropItemRender* current();
    // Tells the object render manager to make one of these, and the object pass to draw with it.
    static void installCreator();

    void addDropItem(DropItemClient* client, std::int32_t itemId);
    void removeDropItem(const DropItemClient* client);
    // The missile renderer's map, through the same code.
    static void removeDropItem(ItemHolders<MissileClient>& holders, const MissileClient* client);
    void render(DropItemClient* client, ZEPH::Camera* camera, float partialTicks);
    const ItemHolders<DropItemClient>& getHolders() const { return m_holders; }

    // The scene light colour times the object's, each channel clamped to 0..255, packed ARGB.
    static std::uint32_t litColour(float r, float g, float b, float a);

private:
    void renderDropItem(const ItemHolder<DropItemClient>& holder, ZEPH::Camera* camera, float partialTicks);

    // A block item's offset: the first three values after reseeding with Seed, times 0.8 about
    // 0. Reseeding makes them the same for every item and frame, so they are drawn once.
    ZEPH::Vector3 m_blockOffset;
    ItemHolders<DropItemClient> m_holders;
};

// Draws the missiles at their smoothed place and angles, and keeps their node and effects going.
// Owned by the object render manager. Main thread.
class MissileRender
{
public:
    MissileRender() = default;
    virtual ~MissileRender() = default;
    MissileRender(const MissileRender&) = delete;
    MissileRender& operator=(const MissileRender&) = delete;

    static MissileRender* current();

    // Item id 0 draws no model.
    void addMissile(MissileClient* client, std::int32_t itemId);
    void removeMissile(const MissileClient* client);
    void render(MissileClient* client, ZEPH::Camera* camera, float partialTicks);
    const ItemHolders<MissileClient>& getHolders() const { return m_holders; }

private:
    void renderMissile(const ItemHolder<MissileClient>& holder, ZEPH::Camera* camera, float partialTicks);
    static void updateEffects(MissileClient& client);

    ItemHolders<MissileClient> m_holders;
};
}
