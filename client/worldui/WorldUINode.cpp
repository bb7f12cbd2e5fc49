#include "client/worldui/WorldUINode.h"

#include "client/worldui/WorldUIPlacement.h"
#include "engine/gui/GUISceneWindowRecords.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/log/Log.h"
#include "engine/scene/Camera.h"
#include "logic/world/World.h"

#include <cmath>
#include <map>

namespace QUADRON
{
namespace
{
bool inClientWorld()
{
    const World* world = World::get();
    return world != nullptr && world->isClient();
}

// How many registered nodes share each key name's record: the last of them to go erases it, so
// that one node leaving does not hide another that believes itself registered.
std::map<ZEPH::String, std::int32_t>& registeredNodesByKey()
{
    // Lives for the process: a node may go after the other statics.
    static auto* s_counts = new std::map<ZEPH::String, std::int32_t>();
    return *s_counts;
}

// True when the node was the last registered under the key.
bool releaseKey(const ZEPH::String& key)
{
    auto& counts = registeredNodesByKey();
    const auto found = counts.find(key);
    if (found == counts.end() || --found->second > 0)
        return false;
    counts.erase(found);
    return true;
}

bool sizeFits(float size)
{
    return std::isfinite(size) && size >= 0.0f && size <= WorldUINode::MaxWorldSize;
}
}

WorldUINode::~WorldUINode()
{
    List::remove(this);
    forgetRecord();
}

QUADRON_DEFINE_INSTANCE_TYPE(WorldUINode, MovableNode, "WorldUINode")

void WorldUINode::notification(std::int32_t code, bool reversed)
{
    if (reversed)
        handleNotification(code);
    MovableNode::notification(code, reversed);
    if (!reversed)
        handleNotification(code);
}

void WorldUINode::handleNotification(std::int32_t code)
{
    if ((code != 1 && code != 2) || !inClientWorld())
        return;
    if (code == 1)
    {
        List::add(this);
        return;
    }
    List::remove(this);
    forgetRecord();
}

void WorldUINode::forgetRecord()
{
    if (!m_bNeedsRegistration && releaseKey(m_strKeyName))
        if (ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance())
            gui->GetWorldWindows().erase(m_strKeyName);
    m_bNeedsRegistration = true;
}

void WorldUINode::setKeyName(const ZEPH::String& name)
{
    if (name == m_strKeyName)
        return;
    // The record under the old name would stay drawn where the node last was, also after the
    // node left the scene, while the node found no record under the new one.
    forgetRecord();
    m_strKeyName = name;
}

void WorldUINode::setGUIWindow(ZEPH::GUIWindow* window)
{
    m_nWindowHandle = window != nullptr ? window->GetHandle() : ZEPH::HandleSystem::InvalidHandle;
}

ZEPH::GUIWindow* WorldUINode::getGUIWindow() const
{
    // A destroyed window waits in the manager's dead pool until the next GUI render: already gone.
    ZEPH::GUIWindow* window = ZEPH::HandleSystem::resolve(m_nWindowHandle);
    return window != nullptr && !window->IsDestroy() ? window : nullptr;
}

bool WorldUINode::sizeUsable()
{
    if (sizeFits(m_fWidth) && sizeFits(m_fHeight))
    {
        // A size refused again after a good one is logged again.
        m_bSizeLogged = false;
        return true;
    }
    if (!m_bSizeLogged)
        ZEPH_LOG_ERROR("WorldUINode %s: size %f x %f is refused (0 to %.0f)", m_strKeyName.c_str(),
                       static_cast<double>(m_fWidth), static_cast<double>(m_fHeight),
                       static_cast<double>(MaxWorldSize));
    m_bSizeLogged = true;
    return false;
}

void WorldUINode::RenderTick(float)
{
    List::forEach([](WorldUINode* node) { node->updateRender(); });
}

void WorldUINode::updateRender()
{
    ZEPH::GUIWindow* window = getGUIWindow();
    ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    if (m_strKeyName.empty() || window == nullptr || gui == nullptr)
        return;
    // Checked at every update, not only at registration: a registered record given a NaN or
    // huge size would take a NaN placement. It keeps the last one it had instead.
    if (!sizeUsable())
        return;
    const ZEPH::Vector3 position = getPosition();
    if (m_bNeedsRegistration)
    {
        gui->CreateWorldWindow(m_strKeyName, window, m_fWidth, m_fHeight, ZEPH::Vector3::ZERO, position, -1);
        ++registeredNodesByKey()[m_strKeyName];
        m_bNeedsRegistration = false;
    }
    auto& records = gui->GetWorldWindows();
    const auto found = records.find(m_strKeyName);
    if (found == records.end())
        return;
    ZEPH::WorldGUIWindow& record = found->second;
    record.position = position;
    record.width = m_fWidth;
    record.height = m_fHeight;
    record.window = window;

    WorldUIPlacement placement;
    const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    placement.cameraOrientation = camera != nullptr ? camera->getOrientation() : ZEPH::Quaternion();
    placement.localRotation = getLocalRotation();
    placement.scale = getScale();
    placement.position = position;
    placement.width = m_fWidth;
    placement.height = m_fHeight;
    placement.textureWidth = record.textureWidth;
    placement.textureHeight = record.textureHeight;
    record.worldMatrix = placement.matrix();
    record.bNeedRedraw = true;
}
}
