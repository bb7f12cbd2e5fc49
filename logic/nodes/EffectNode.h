#pragma once

#include "engine/memory/String.h"
#include "engine/resource/ResourceDownload.h"
#include "engine/scene/SceneNode.h"
#include "logic/instance/InstanceType.h"
#include "logic/nodes/BodilessNode.h"
#include "logic/nodes/RenderList.h"

namespace ZEPH
{
class EffectSystem;
}

namespace QUADRON
{
// A particle effect placed in the instance tree. The effect follows the node's world transform
// through an engine scene node, starts when the node enters a scene and stops when it leaves,
// is downloaded when its file is missing, and is advanced every frame and drawn within the
// node's view distance of the main camera while the node is in the render list. The node is
// listed exactly while its effect was last started, resumed or restarted by a method or a scene
// entry: a load or a finished download starts a playing effect without listing it.
class EffectNode : public BodilessNode, public ZEPH::ResourceDownload
{
public:
    using List = RenderList<EffectNode>;

    EffectNode();
    ~EffectNode() override;

    // Declares the class "EffectNode" (after MovableNode) and its script class once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    void notification(std::int32_t code, bool reversed) override;
    void onDownloaded(bool success) override;

    // A new node without parent that has run load(path); it is returned whatever load answered.
    static EffectNode* Load(const ZEPH::String& path);
    // False without an effect manager, and when the file cannot be made yet (its download is
    // asked for). A held effect is replaced; the node keeps its place in the render list.
    bool load(const ZEPH::String& path);
    void start();
    void stop();
    void pause();
    void resume();
    void restart();
    // A negative distance restores the game settings' default.
    void setMaxViewDistance(float distance) { m_fMaxViewDistance = distance; }

    // Advances every listed effect by the frame time, truncated to whole milliseconds, and draws
    // those within their view distance of the main camera.
    static void RenderTick(float elapsedSeconds);

    const ZEPH::String& getEffectName() const { return m_strEffectName; }
    const ZEPH::String& getEffectFilePath() const { return m_strEffectFilePath; }
    ZEPH::EffectSystem* getEffect() const { return m_pEffect; }
    bool isPlaying() const { return m_bPlaying; }
    float getMaxViewDistance() const { return m_fMaxViewDistance; }
    bool isListed() const { return m_renderSlot.listed(); }
    std::int32_t getListIndex() const { return m_renderSlot.index; }
    ZEPH::SceneNode& getSceneNode() { return m_sceneNode; }
    List::Slot& renderSlot() { return m_renderSlot; }

private:
    void handleNotification(std::int32_t code);
    void setupEffect();
    void syncSceneNode();
    void addToRenderList();
    void removeFromRenderList();

    ZEPH::SceneNode m_sceneNode;
    ZEPH::EffectSystem* m_pEffect = nullptr;
    ZEPH::String m_strEffectName;
    ZEPH::String m_strEffectFilePath;
    bool m_bPlaying = false;
    float m_fMaxViewDistance = -1.0f;
    List::Slot m_renderSlot;
};
}
