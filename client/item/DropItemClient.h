#pragma once

#include "client/audio/ObjectSoundList.h"
#include "client/item/AttachedEffect.h"
#include "client/item/ItemHolders.h"
#include "client/item/ItemTwinSupport.h"
#include "client/objectrender/HeadTextRenderer.h"
#include "client/scene/RenderableBase.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/world/DropItem.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace ZEPH
{
class SceneNode;
}

namespace QUADRON
{
class World;

// The client's dropped item: the logic item with what is seen and heard of it. The drop item
// renderer draws its model at the interpolated position, bobbing and spinning unless a script
// fixed its rotation, and moves its node, below which its effects hang. It joins the client
// scene only in the editor. Scripts make it with CreateDropItem. Main thread.
class DropItemClient : public DropItem, public RenderableBase, public ItemHolderSlot
{
public:
    // The world's drop item configuration entry configId; null when the world has none there.
    static DropItemClient* CreateDropItem(std::int32_t itemId, std::int32_t configId, World* world,
                                          std::int32_t objectId, std::int32_t ignored);
    static void registerClass();

    DropItemClient(std::int32_t itemId, std::shared_ptr<DropItemConfig> config, World* world, std::int32_t objectId);
    ~DropItemClient() override;
    DropItemClient(const DropItemClient&) = delete;
    DropItemClient& operator=(const DropItemClient&) = delete;

    QUADRON_INSTANCE_TYPE;
    std::int32_t getTypeCode() const override { return 8; }
    void notification(std::int32_t code, bool reversed) override;
    void tick() override;

    // Between the position at the tick's start and now; a partial tick past 1 holds at now.
    ZEPH::Vector3 getInterpolatedPosition(float partialTick) const
    {
        return getInterpolatedPosition(partialTick, getPosition());
    }
    // The same from the position now, read once by a caller that needs it too.
    ZEPH::Vector3 getInterpolatedPosition(float partialTick, const ZEPH::Vector3& now) const
    {
        return m_previousPosition + (now - m_previousPosition) * std::min(partialTick, 1.0f);
    }

    void setFixRotation(bool on) { fixRotation = on; }
    bool getFixRotation() const { return fixRotation; }
    void setModelMatItem(float scale, const ZEPH::Vector3& rotation, const ZEPH::Vector3& offset);
    // Fixes the rotation at these angles (degrees).
    void setRotation(float yaw, float pitch);
    // The new effect's id; an effect the file does not give still uses its id up.
    std::int32_t playEffect(const ZEPH::String& file, bool once, std::int32_t lifetime, const ZEPH::Vector3& offset,
                            float yaw);
    void removeEffect(std::int32_t id);
    // Every effect of the name.
    void removeAllEffect(const ZEPH::String& name);
    std::uint32_t play3dSound(const ZEPH::String& file, bool loop);
    void setShowName(const ZEPH::String& text, const ZEPH::String& fontName, const ZEPH::Vector3& offset);
    // The head text and its font, which scripts set, and the effects they play, with what an
    // object keeps.
    std::size_t setterTextBytes() const override;
    void changeModel(std::int32_t itemId);

    // Asks the memory for the lines drawing the item reads, while the item before it is drawn.
    void prefetchForDrawing() const
    {
        prefetchWorldTransform();
        __builtin_prefetch(&m_previousPosition);
        __builtin_prefetch(&m_pSceneNode);
        __builtin_prefetch(&getARGBStrength());
        // The birth tick lies right after the configuration.
        __builtin_prefetch(&getDropItemConfig());
    }
    // The object's world, which never changes, kept beside what drawing reads.
    const World* getDrawingWorld() const { return m_pDrawingWorld; }
    std::int32_t getItemId() const { return m_nItemId; }
    bool isInView() const { return m_bInView; }
    ZEPH::SceneNode* getSceneNode() const { return m_pSceneNode.get(); }
    // The renderer's turn of the node, beside it.
    ItemTwinSupport::SpinTurn& nodeTurn() { return m_nodeTurn; }
    const std::unique_ptr<DropItemEffect>& getEffects() const { return m_pEffects; }
    std::unique_ptr<DropItemEffect>& effects() { return m_pEffects; }
    const CharacterInfoList& getHeadText() const { return m_headText; }
    const ZEPH::Vector3& getHeadTextOffset() const { return m_headTextOffset; }
    float getModelScale() const { return m_fModelScale; }
    const ZEPH::Vector3& getModelOffset() const { return m_modelOffset; }
    const ZEPH::Vector3& getModelRotation() const { return m_modelRotation; }
    const ObjectSoundList& getSounds() const { return m_sounds; }

    // The script fields "fixRotation" and "shake" (ticks of shaking left).
    bool fixRotation = false;
    std::int32_t shake = 0;

private:
    void handleNotification(std::int32_t code);
    void destroySceneNode();

    const World* m_pDrawingWorld = nullptr;
    ZEPH::Vector3 m_previousPosition{0.0f, 0.0f, 0.0f};
    std::unique_ptr<ZEPH::SceneNode> m_pSceneNode;
    ItemTwinSupport::SpinTurn m_nodeTurn;
    std::int32_t m_nEffectCounter = 0;
    std::unique_ptr<DropItemEffect> m_pEffects;
    CharacterInfoList m_headText;
    ZEPH::Vector3 m_headTextOffset{0.0f, 0.0f, 0.0f};
    ZEPH::String m_pendingText;
    ZEPH::String m_pendingFont;
    // Scale 1 and no rotation leave the model as it is until a script sets them.
    float m_fModelScale = 1.0f;
    ZEPH::Vector3 m_modelOffset{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_modelRotation{0.0f, 0.0f, 0.0f};
    std::int32_t m_nItemId = 0;
    ObjectSoundList m_sounds;
    bool m_bInView = true;
    bool m_bInClientScene = false;
};
}
