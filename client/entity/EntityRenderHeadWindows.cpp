/*
 * Shows the GUI windows tied to an entity above its head. Both methods go by the entity's object
 * id in the GUI system's tables and leave the drawing or placing to WorldWindowPlacement.
 * headViewOf gathers the head point, the camera and the render distance for them, and needs an
 * active camera.
 */
#include "client/entity/EntityRender.h"

#include "client/entity/EntityClient.h"
#include "client/worldwindow/WorldWindowPlacement.h"
#include "engine/actor/ActorObject.h"
#include "engine/gui/GUISystem.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "logic/world/ObjectConfigs.h"

namespace QUADRON
{
namespace
{
// The head items' view of the holder's entity; false without a camera.
bool headViewOf(EntityClientHolder& holder, const ZEPH::Vector3& head, WorldWindowPlacement::HeadView& view)
{
    const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    if (camera == nullptr || holder.actor == nullptr || holder.entity == nullptr)
        return false;
    const ZEPH::Root* root = ZEPH::Root::Instance();
    view.head = head;
    view.cameraPosition = camera->getPosition();
    view.cameraDistance = holder.actor->updateCameraDistance();
    // Without a Root the distance falls to 0 rather than failing the view.
    view.headUiDistance = root != nullptr ? root->getRenderSettings().switches().headUiRenderDistance : 0.0f;
    view.alwaysRender = holder.entity->config->alwaysRenderHeadUI;
    view.lockDirection = holder.entity->config->lockHeadElementDirection;
    return true;
}
}

bool EntityRender::renderHeadWindow(EntityClientHolder& holder, const ZEPH::Vector3& head, bool lockDirection)
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    if (root == nullptr || gui == nullptr || holder.actor == nullptr || holder.entity == nullptr)
        return false;
    auto& windows = gui->GetHeadWindows();
    const auto found = windows.find(holder.entity->getObjID());
    // False is also the answer when the entity simply has no head window, so it does not signal an
    // error by itself.
    if (found == windows.end())
        return false;
    const auto& switches = root->getRenderSettings().switches();
    WorldWindowPlacement::HeadView view;
    // A hidden window's flag is cleared too, or the GUI keeps drawing it into its target.
    if (!switches.enableRenderEntityGUI || !switches.enableRenderUI || !headViewOf(holder, head, view))
    {
        found->second.bNeedRedraw = false;
        return false;
    }
    // The caller's choice replaces the one headViewOf took from the config.
    view.lockDirection = lockDirection;
    return WorldWindowPlacement::drawHeadWindow(found->second, view);
}

void EntityRender::updateHeadWorldWindow(EntityClientHolder& holder, const ZEPH::Vector3& head)
{
    ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    if (gui == nullptr || holder.entity == nullptr)
        return;
    WorldWindowPlacement::HeadView view;
    // Without a camera the placement still runs and is told so by a null view, so the call is not
    // skipped.
    const bool known = headViewOf(holder, head, view);
    WorldWindowPlacement::placeHeadWorldWindow(gui->GetWorldWindows(), holder.entity->getObjID(), head,
                                               known ? &view : nullptr);
}
}
