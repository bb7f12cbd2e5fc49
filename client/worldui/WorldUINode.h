#pragma once

#include "engine/guiwindow/HandleSystem.h"
#include "engine/memory/String.h"
#include "logic/instance/InstanceType.h"
#include "logic/movable/MovableNode.h"
#include "logic/nodes/BodilessNode.h"
#include "logic/nodes/RenderList.h"

#include <cstdint>

namespace ZEPH
{
class GUIWindow;
}

namespace QUADRON
{
// An engine GUI window shown as a panel in the scene: the node registers the window as a world
// window under its key name at its first update in a scene and then writes the record's
// position, size and placement every frame; the GUI system draws it. The window is kept by its
// checked handle, so a window the GUI system destroyed counts as none. Listed only in a scene
// of the client world. Main thread only.
class WorldUINode : public BodilessNode
{
public:
    using List = RenderList<WorldUINode>;
    // 64 pixels a unit: a larger size has no power-of-two texture side in 32 bits.
    static constexpr float MaxWorldSize = 33554432.0f;

    WorldUINode() = default;
    ~WorldUINode() override;

    // Declares "WorldUINode" (after MovableNode), its script class and its creator once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    void notification(std::int32_t code, bool reversed) override;

    // Every listed node's frame update, in list order; the time is not used.
    static void RenderTick(float elapsedSeconds);
    void updateRender();

    // Null clears it.
    void setGUIWindow(ZEPH::GUIWindow* window);
    // The window while its handle is live and it is not destroyed, else null.
    ZEPH::GUIWindow* getGUIWindow() const;
    // A registered node's record goes with its old name: it registers again under the new one.
    void setKeyName(const ZEPH::String& name);
    const ZEPH::String& getKeyName() const { return m_strKeyName; }
    float getWidth() const { return m_fWidth; }
    void setWidth(float width) { m_fWidth = width; }
    float getHeight() const { return m_fHeight; }
    void setHeight(float height) { m_fHeight = height; }
    bool needsRegistration() const { return m_bNeedsRegistration; }

    List::Slot& renderSlot() { return m_listSlot; }
    std::int32_t getListIndex() const { return m_listSlot.index; }

private:
    void handleNotification(std::int32_t code);
    // A registered node's record under the key name is erased when no other registered node shares
    // it; the next update in a scene registers again.
    void forgetRecord();
    // False, logged once a run of refusals, for a size no window texture can hold: such a node
    // neither registers nor moves its record.
    bool sizeUsable();

    bool m_bNeedsRegistration = true;
    std::uint32_t m_nWindowHandle = ZEPH::HandleSystem::InvalidHandle;
    ZEPH::String m_strKeyName;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    List::Slot m_listSlot;
    bool m_bSizeLogged = false;
};
}
