/*
 * Edits and reads back the look and placement of an actor's static meshes and skins, one element
 * at a time, by body part id and element id. A setter hands ModifyMesh or ModifySkin a lambda,
 * which receives the template's element and the live record, null when the element is not live.
 * Edits store their value in the template first and then bring the live entity or scene node in
 * line with it. Values that both kinds share travel as MeshLook edits through editLook; placement,
 * discard alpha and visibility have their own paths, because they touch nodes, materials or
 * loading.
 */
#include "client/actoredit/ActorEditable.h"
#include "client/actoredit/ActorEditableJson.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/BodyPartMaterialKeys.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinedEntity.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"


// The per-element setters and the JSON readers of static meshes and skins.
namespace Editor
{
namespace
{
using namespace ZEPH;

using namespace json;
using MeshLook = ActorTemplateRecords::MeshLook;
using LookEdit = std::function<void(ModelEntity*, MeshLook&)>;

// The key stays an array reference so that its length N reaches writeArray with it. The components
// go out as one array in the order r, g, b, a.
template <std::size_t N>
void writeColour(JsonWriter& writer, const char (&key)[N], const Color& colour)
{
    writeArray(writer, key, {colour.r, colour.g, colour.b, colour.a});
}

// The members that skins and static meshes share, from "alpha" on.
void writeLook(JsonWriter& writer, const MeshLook& look)
{
    // The element's own alpha from the template, not the result after the actor's alpha is
    // applied, so it reads the same whether or not the element is live.
    writeNumber(writer, "alpha", look.LocalAlpha);
    writeNumber(writer, "discard_alpha", look.DiscardAlpha);
    writeFlag(writer, "bloom", look.UseBloom);
    writeNumber(writer, "brightness_scale", look.LocalBrightnessScale);
    writeFlag(writer, "transparent_nearest_slice", look.UseTransparentNearestSlice);
    writeColour(writer, "overlay_color", look.OverlayColor);
    writeColour(writer, "specular_color", look.SpecularColor);
    writeFlag(writer, "overlay_color_replace_mode", look.UseOverlayColorReplaceMode);
    writeNumber(writer, "specular_coef", look.SpecularCoef);
    writeFlag(writer, "reflect", look.UseReflect);
    // Written whatever the reflect flag says. The two are stored apart, so an element can have a
    // texture with reflection off, or the flag on with no texture yet.
    writeText(writer, "reflect_texture", look.ReflectTexture);
    writeNumber(writer, "reflect_scale", look.ReflectScale);
    writeText(writer, "reflect_mask_texture", look.ReflectMaskTexture);
    writeFlag(writer, "edge", look.UseEdge);
    writeColour(writer, "edge_color", look.EdgeColor);
    writeFlag(writer, "original_color", look.UseOriginalcolor);
}

// The template stores a Color and the entity takes a Vector4. The fourth component goes last, so
// the overlay's 0 or 1 for replace mode arrives as w.
Vector4 asVector(const Color& colour) { return Vector4(colour.r, colour.g, colour.b, colour.a); }

// The overlay colour reaches the entity as stored; the entity recomputes its final colour.
void applyOverlay(ModelEntity& entity, const MeshLook& look)
{
    // Set before the recompute, which would otherwise still work from the previous overlay colour.
    entity.setOverlayColor(asVector(look.OverlayColor));
    entity.updateFinalColor();
}

// The entity's material chosen again from the element's values, after its discard threshold
// changed: the loaders' own key makers, so a reload would pick the same.
void reselectStaticMaterial(ActorObject& actor, ModelEntity& entity, const ActorTemplateData::StaticMesh& mesh)
{
    // Only w is replaced; the other three components keep what the entity holds. This happens
    // ahead of the early return, so the alpha is set even when no material can be chosen.
    Vector4 alpha = entity.getAlphaColor();
    alpha.w = mesh.LocalAlpha;
    entity.setAlphaColor(alpha);
    // Mesh 0 stands for the whole entity when the key is made. Without it, or without a manager,
    // the entity keeps its present material and render type.
    const Mesh* main = entity.getMesh(0);
    ActorManager* manager = ActorManager::Instance();
    if (main == nullptr || manager == nullptr)
        return;
    // The key is made from the template's mesh, so the caller must have stored the new threshold
    // there before calling. The last flag is CPU skinning, which is false for a static mesh.
    const StaticMaterialKey key = makeStaticMaterialKey(mesh, *main, {actor.m_nRenderMode, actor.m_nMaterialKind, false});
    entity.setMaterial(manager->getStaticMaterial(key));
    const bool transparent = actor.m_nRenderMode == 1 || actor.m_nRenderMode == 2;
    // The key's kind is asked first and the actor's mode second. A Version4 key gives 1 in every
    // mode; with another kind, render mode 2 gives 3 and render mode 0 gives 0.
    entity.setRenderType(key.kind == StaticMaterialKey::Version4 ? 1 : transparent ? 3 : 0);
}

// The skin's counterpart of reselectStaticMaterial. It also asks the root how skinning is done,
// because that choice goes both to the entity and into the material key, and the two must agree.
void reselectSkinMaterial(ActorObject& actor, SkinedEntity& entity, const ActorTemplateData::Skin& skin)
{
    const Root* root = Root::Instance();
    // Without a root the skin counts as hardware skinned; only a root that reports no hardware
    // skinning turns the CPU path on.
    const bool cpuSkinning = root != nullptr && !root->isHardwareSkinning();
    entity.setCpuSkinning(cpuSkinning);
    Vector4 alpha = entity.getAlphaColor();
    alpha.w = skin.LocalAlpha;
    entity.setAlphaColor(alpha);
    const Mesh* main = entity.getMesh(0);
    ActorManager* manager = ActorManager::Instance();
    if (main == nullptr || manager == nullptr)
        return;
    // Read from the template's skin, as for static meshes, so the changed value has to be stored
    // in it first.
    const SkinMaterialKey key = makeSkinMaterialKey(skin, *main, {actor.m_nRenderMode, actor.m_nMaterialKind, cpuSkinning});
    entity.setMaterial(manager->getSkinMaterial(key));
    const bool transparent = actor.m_nRenderMode == 1 || actor.m_nRenderMode == 2;
    entity.setRenderType(key.kind == SkinMaterialKey::Version4 ? 1 : transparent ? 3 : 0);
}

// The edits both kinds share, as made by their setters: the template's value, then the entity's.
LookEdit overlayColourEdit(float r, float g, float b)
{
    // The captures are copies because the edit is returned and runs after this function has ended.
    return [r, g, b](ModelEntity* entity, MeshLook& look) {
        // The fourth component is the replace switch as a number, not an opacity. It is read from
        // the element when the edit runs: red is stored as (1, 0, 0, 1) in replace mode and as (1,
        // 0, 0, 0) without it.
        look.OverlayColor = Color(r, g, b, look.UseOverlayColorReplaceMode ? 1.0f : 0.0f);
        if (entity != nullptr)
            applyOverlay(*entity, look);
    };
}

// A value that the template keeps and the entity's draw values take as they stand.
template <typename T, typename D>
LookEdit drawValueEdit(T MeshLook::*field, D ModelEntity::DrawValues::*drawn, T value, D live)
{
    // Both fields are member pointers, so one body serves many pairs of template field and draw
    // value. Their types may differ, as with a Color drawn as a Vector4 or a bool drawn as 0 or 1,
    // which is why the caller passes the value in both forms.
    return [field, drawn, value, live](ModelEntity* entity, MeshLook& look) {
        look.*field = value;
        if (entity != nullptr)
            entity->changeDrawValues().*drawn = live;
    };
}

using Draw = ModelEntity::DrawValues;

// The specular and edge colours store 1 as their fourth component.
LookEdit specularColourEdit(float r, float g, float b)
{
    // Both forms are made from the same r, g and b, so the template and the entity cannot
    // disagree.
    return drawValueEdit(&MeshLook::SpecularColor, &Draw::specularColor, Color(r, g, b, 1.0f), Vector4(r, g, b, 1.0f));
}

LookEdit edgeColourEdit(float r, float g, float b)
{
    return drawValueEdit(&MeshLook::EdgeColor, &Draw::edgeColor, Color(r, g, b, 1.0f), Vector4(r, g, b, 1.0f));
}

// A float has the same form on both sides, so the value is passed twice, once to store and once to
// draw.
LookEdit specularCoefEdit(float value) { return drawValueEdit(&MeshLook::SpecularCoef, &Draw::specularCoef, value, value); }

LookEdit reflectScaleEdit(float value) { return drawValueEdit(&MeshLook::ReflectScale, &Draw::reflectScale, value, value); }

// The template keeps a bool and the draw values a number, so on is drawn as 1 and off as 0.
LookEdit edgeEdit(bool on) { return drawValueEdit(&MeshLook::UseEdge, &Draw::edge, on, on ? 1 : 0); }

LookEdit originalColourEdit(bool on)
{
    return drawValueEdit(&MeshLook::UseOriginalcolor, &Draw::originalColor, on, on ? 1 : 0);
}

LookEdit bloomEdit(bool on)
{
    // Bloom reaches the entity through its own setter and not through the draw values, so
    // drawValueEdit does not fit here.
    return [on](ModelEntity* entity, MeshLook& look) {
        look.UseBloom = on;
        if (entity != nullptr)
            entity->setUseBloom(on);
    };
}

LookEdit brightnessEdit(float value)
{
    return [value](ModelEntity* entity, MeshLook& look) {
        // The template keeps the element's own scale, never the product with the actor's, so the
        // properties give back the number that was set.
        look.LocalBrightnessScale = value;
        // The setter makes the final brightness the product with the actor's and recomputes.
        if (entity != nullptr)
            entity->setLocalBrightnessScale(value);
    };
}

// The entity keeps no slice switch of its own: the material key reads the template's at load.
LookEdit nearestSliceEdit(bool on)
{
    // A live element goes on with its present material until its key is made again, for instance
    // when its discard alpha is changed.
    return [on](ModelEntity*, MeshLook& look) { look.UseTransparentNearestSlice = on; };
}

// Reflection is drawn only with a texture to reflect.
LookEdit reflectEdit(bool on)
{
    return [on](ModelEntity* entity, MeshLook& look) {
        // The flag is stored as asked even without a texture; only the drawn switch needs both.
        // With the flag on and no texture the entity gets 0, and reflectTextureEdit raises it to 1
        // when a name arrives, so the two setters work in either order.
        look.UseReflect = on;
        if (entity != nullptr)
            entity->changeDrawValues().reflect = on && !look.ReflectTexture.empty() ? 1 : 0;
    };
}

LookEdit reflectTextureEdit(const String& name)
{
    // The name is copied into the edit, since the caller's string is only borrowed here.
    return [name](ModelEntity* entity, MeshLook& look) {
        look.ReflectTexture = name;
        if (entity == nullptr)
            return;
        // The other half of the rule in reflectEdit. An empty name stops the drawing but leaves
        // UseReflect as it was, so a later name brings the reflection back.
        entity->changeDrawValues().reflect = !name.empty() && look.UseReflect ? 1 : 0;
        entity->setReflectTexture(name);
    };
}

LookEdit reflectMaskEdit(const String& name)
{
    // The mask has no say in whether reflection is drawn, so an empty mask name leaves the reflect
    // switch alone.
    return [name](ModelEntity* entity, MeshLook& look) {
        look.ReflectMaskTexture = name;
        if (entity != nullptr)
            entity->setReflectMaskTexture(name);
    };
}

LookEdit localAlphaEdit(float value)
{
    // Writes the template only, because the actor's alpha also counts in what is drawn.
    // setLocalAlpha follows this edit with RefreshAlpha; used alone, it would not change a live
    // element's look.
    return [value](ModelEntity*, MeshLook& look) { look.LocalAlpha = value; };
}
}

namespace
{
// One edit of the values skins and static meshes share; the entity is null unless the element
// is live.
bool editLook(ActorEditable& editor, bool skin, std::uint32_t bodyPartId, std::uint32_t id, const LookEdit& edit)
{
    // The kinds have different record and element types, so each gets its own adapter, and both
    // elements pass as the MeshLook that the edit expects. The edit is captured by reference, so
    // it has to run before ModifySkin or ModifyMesh returns.
    if (skin)
        return editor.ModifySkin(bodyPartId, id, [&edit](ActorObject::Skin_Mesh* record, ActorTemplateData::Skin& element) {
            // A skin's record stays when the skin is unloaded, so the entity can be null although
            // the record is not. Edits therefore test the entity.
            edit(record != nullptr ? record->entity : nullptr, element);
        });
    return editor.ModifyMesh(bodyPartId, id, [&edit](ActorObject::Static_Mesh* record, ActorTemplateData::StaticMesh& element) {
        edit(record != nullptr ? record->entity : nullptr, element);
    });
}
}

String ActorEditable::GetMeshProperties(std::uint32_t bodyPartId, std::uint32_t meshId)
{
    // The lookup of ModifyMesh is used for reading here: the visitor changes nothing, and its
    // result tells readProperties whether the mesh was found.
    return readProperties([&](JsonWriter& writer) {
        return ModifyMesh(bodyPartId, meshId, [&writer](ActorObject::Static_Mesh*, ActorTemplateData::StaticMesh& mesh) {
            writeText(writer, "bind_part", mesh.SocketName);
            writeArray(writer, "position", {mesh.Position.x, mesh.Position.y, mesh.Position.z});
            // Pitch, yaw, roll is also the argument order of SetMeshRotation. These are the stored
            // angles, not ones worked back from the node's orientation.
            writeArray(writer, "rotation", {mesh.Pitch, mesh.Yaw, mesh.Roll});
            writeNumber(writer, "scale", mesh.Scale);
            writeLook(writer, mesh);
        });
    });
}

String ActorEditable::GetSkinProperties(std::uint32_t bodyPartId, std::uint32_t skinId)
{
    return readProperties([&](JsonWriter& writer) {
        // A skin has no socket, position, rotation or scale to report, so the shared look is the
        // whole object.
        return ModifySkin(bodyPartId, skinId,
                          [&writer](ActorObject::Skin_Mesh*, ActorTemplateData::Skin& skin) { writeLook(writer, skin); });
    });
}

bool ActorEditable::SetMeshVisible(std::uint32_t bodyPartId, std::uint32_t meshId, bool on)
{
    // An entity is drawn while its node is shown.
    return ModifyMesh(bodyPartId, meshId, [on](ActorObject::Static_Mesh* record, ActorTemplateData::StaticMesh&) {
        // Visibility belongs to the live node and is not stored in the template, so without a
        // record there is nothing to change.
        if (record != nullptr)
            record->node->setVisible(on);
    });
}

bool ActorEditable::SetMeshBindPart(std::uint32_t bodyPartId, std::uint32_t meshId, const String& socket)
{
    return ModifyMesh(bodyPartId, meshId, [this, &socket](ActorObject::Static_Mesh* record, ActorTemplateData::StaticMesh& mesh) {
        mesh.SocketName = socket;
        if (record == nullptr)
            return;
        // Read while the old node exists, because its replacement knows nothing of whether the
        // mesh was hidden.
        const bool shown = record->node->isVisible();
        // Has to come before destroyChild, while the pointer still refers to a node.
        forgetMeshNode(record->node);
        // The old parent destroys the node, so socketNode may be replaced only after this call.
        record->socketNode->destroyChild(record->node);
        record->socketNode = mActor->GetSocketSceneNode(socket);
        record->node = record->socketNode->createChild();
        record->node->setVisible(shown);
        // The entity is kept and moved to the new node; without this it would stay tied to the one
        // just destroyed.
        record->entity->setSceneNode(record->node);
        // The new node starts without the mesh's placement, so position, rotation and scale are
        // applied again from the template. They are local values, so the mesh keeps its offset,
        // now from the new socket.
        record->node->setLocalPosition(mesh.Position);
        record->node->setLocalOrientation(EulerToQuaternion(mesh.Pitch, mesh.Yaw, mesh.Roll));
        record->node->setLocalScaling(Vector3(mesh.Scale, mesh.Scale, mesh.Scale));
        // Comes last, so the gizmo is attached to the new node once that has its final placement.
        attachGizmoTo(record->node);
    });
}

bool ActorEditable::SetMeshPosition(std::uint32_t bodyPartId, std::uint32_t meshId, float x, float y, float z)
{
    return ModifyMesh(bodyPartId, meshId, [this, x, y, z](ActorObject::Static_Mesh* record, ActorTemplateData::StaticMesh& mesh) {
        mesh.Position = Vector3(x, y, z);
        if (record == nullptr)
            return;
        // Relative to the socket's node: (0, 1, 0) is one unit along the socket's y axis, not the
        // world's.
        record->node->setLocalPosition(mesh.Position);
        attachGizmoTo(record->node);
    });
}

bool ActorEditable::SetMeshRotation(std::uint32_t bodyPartId, std::uint32_t meshId, float pitch, float yaw, float roll)
{
    return ModifyMesh(bodyPartId, meshId,
                      [this, pitch, yaw, roll](ActorObject::Static_Mesh* record, ActorTemplateData::StaticMesh& mesh) {
                          mesh.Pitch = pitch;
                          mesh.Yaw = yaw;
                          mesh.Roll = roll;
                          if (record == nullptr)
                              return;
                          // The node holds a single orientation, so it is built anew from all
                          // three angles, while the template keeps the angles themselves for
                          // reading back.
                          record->node->setLocalOrientation(EulerToQuaternion(pitch, yaw, roll));
                          attachGizmoTo(record->node);
                      });
}

bool ActorEditable::SetMeshScale(std::uint32_t bodyPartId, std::uint32_t meshId, float scale)
{
    return ModifyMesh(bodyPartId, meshId, [this, scale](ActorObject::Static_Mesh* record, ActorTemplateData::StaticMesh& mesh) {
        mesh.Scale = scale;
        if (record == nullptr)
            return;
        // One number serves all three axes: 2 becomes Vector3(2, 2, 2).
        record->node->setLocalScaling(Vector3(scale, scale, scale));
        attachGizmoTo(record->node);
    });
}

bool ActorEditable::SetMeshDiscardAlpha(std::uint32_t bodyPartId, std::uint32_t meshId, float value)
{
    return ModifyMesh(bodyPartId, meshId, [this, value](ActorObject::Static_Mesh* record, ActorTemplateData::StaticMesh& mesh) {
        mesh.DiscardAlpha = value;
        if (record == nullptr)
            return;
        record->entity->setDiscardAlpha(value);
        // The threshold also takes part in the choice of material, so setting it on the entity
        // alone is not enough. The key maker reads it from the mesh, which is why it is stored
        // there first.
        reselectStaticMaterial(*mActor, *record->entity, mesh);
    });
}

bool ActorEditable::SetSkinDiscardAlpha(std::uint32_t bodyPartId, std::uint32_t skinId, float value)
{
    return ModifySkin(bodyPartId, skinId, [this, value](ActorObject::Skin_Mesh* record, ActorTemplateData::Skin& skin) {
        skin.DiscardAlpha = value;
        // A hidden skin is an unloaded one, so a record without an entity is an ordinary state and
        // the edit then ends with the template.
        if (record == nullptr || record->entity == nullptr)
            return;
        record->entity->setDiscardAlpha(value);
        reselectSkinMaterial(*mActor, *record->entity, skin);
    });
}

bool ActorEditable::SetMeshUseOverlayColorReplaceMode(std::uint32_t bodyPartId, std::uint32_t meshId, bool on)
{
    return editLook(*this, false, bodyPartId, meshId, [on](ModelEntity* entity, MeshLook& look) {
        look.UseOverlayColorReplaceMode = on;
        // Keeps the stored colour in step with the mode, as overlayColourEdit does, so colour and
        // mode can be set in either order. Turning the mode on makes a stored (1, 0, 0, 0) into
        // (1, 0, 0, 1).
        look.OverlayColor.a = on ? 1.0f : 0.0f;
        if (entity == nullptr)
            return;
        applyOverlay(*entity, look);
        entity->setUseOverlayColorReplaceMode(on);
        // applyOverlay has already recomputed once, but before the entity knew the new mode, so
        // the final colour is worked out again.
        entity->updateFinalColor();
    });
}

// Unlike a static mesh's, a skin's stored overlay colour keeps its fourth component.
bool ActorEditable::SetSkinUseOverlayColorReplaceMode(std::uint32_t bodyPartId, std::uint32_t skinId, bool on)
{
    return editLook(*this, true, bodyPartId, skinId, [on](ModelEntity* entity, MeshLook& look) {
        look.UseOverlayColorReplaceMode = on;
        if (entity == nullptr)
            return;
        // Set before the recompute so that the new mode counts in it. The overlay colour itself
        // has not changed and is not sent again.
        entity->setUseOverlayColorReplaceMode(on);
        entity->updateFinalColor();
    });
}

bool ActorEditable::SetSkinVisible(std::uint32_t bodyPartId, std::uint32_t skinId, bool on)
{
    // A skin is shown and hidden by loading and unloading it.
    return ModifySkin(bodyPartId, skinId, [this, on](ActorObject::Skin_Mesh* record, ActorTemplateData::Skin& skin) {
        if (record == nullptr)
            return;
        // The record's mesh tells whether the skin is loaded, so showing a loaded skin or hiding
        // an unloaded one does nothing.
        if (on && record->mesh == nullptr)
        {
            MeshManager* meshes = MeshManager::Instance();
            Mesh* mesh = meshes != nullptr ? meshes->createSkinnedMesh(skin.MeshName, false, false, false) : nullptr;
            // LoadSkin is asked even when no mesh could be made, and its null result means
            // failure. A mesh that was made for a failed load is released here, or it would stay
            // with the manager unused.
            if (mActor->LoadSkin(*record, skin, static_cast<SkinnedMesh*>(mesh)) == nullptr && mesh != nullptr)
                meshes->releaseResource(mesh, false);
            // Brings the newly loaded skin under the actor's alpha; this refresh is not forced,
            // unlike the one in setLocalAlpha.
            mActor->RefreshAlpha(false);
        }
        else if (!on && record->mesh != nullptr)
            mActor->UnloadSkin(*record);
    });
}

bool ActorEditable::setSpecularStrength(bool skin, std::uint32_t bodyPartId, std::uint32_t id, float value)
{
    // Nothing draws with it and the template has no field: only the editor's copy changes.
    return editLook(*this, skin, bodyPartId, id, [this, id, value](ModelEntity*, MeshLook&) { mSpecularStrengths[id] = value; });
}

bool ActorEditable::setLocalAlpha(bool skin, std::uint32_t bodyPartId, std::uint32_t id, float value)
{
    // The template must hold the new value before RefreshAlpha runs, so the edit comes first, and
    // an element that was not found causes no refresh.
    const bool found = editLook(*this, skin, bodyPartId, id, localAlphaEdit(value));
    // Also for an element that is not live: the actor applies its alpha again, forced.
    if (found && mActor != nullptr)
        mActor->RefreshAlpha(true);
    // Tells whether the element was found, not whether it was live.
    return found;
}

// The setters of both kinds, one line each over the edits above.
using U = std::uint32_t;
// The bool picks the kind: false leads to the static meshes and true to the skins.
bool ActorEditable::SetMeshLocalAlpha(U part, U id, float value) { return setLocalAlpha(false, part, id, value); }
bool ActorEditable::SetSkinLocalAlpha(U part, U id, float value) { return setLocalAlpha(true, part, id, value); }
bool ActorEditable::SetMeshSpecularStrength(U part, U id, float value) { return setSpecularStrength(false, part, id, value); }
bool ActorEditable::SetSkinSpecularStrength(U part, U id, float value) { return setSpecularStrength(true, part, id, value); }
bool ActorEditable::SetMeshUseBloom(U part, U id, bool on) { return editLook(*this, false, part, id, bloomEdit(on)); }
bool ActorEditable::SetSkinUseBloom(U part, U id, bool on) { return editLook(*this, true, part, id, bloomEdit(on)); }
bool ActorEditable::SetMeshLocalBrightnessScale(U part, U id, float value)
{
    return editLook(*this, false, part, id, brightnessEdit(value));
}
bool ActorEditable::SetSkinLocalBrightnessScale(U part, U id, float value)
{
    return editLook(*this, true, part, id, brightnessEdit(value));
}
bool ActorEditable::SetMeshUseTransparentNearestSlice(U part, U id, bool on)
{
    return editLook(*this, false, part, id, nearestSliceEdit(on));
}
bool ActorEditable::SetSkinUseTransparentNearestSlice(U part, U id, bool on)
{
    return editLook(*this, true, part, id, nearestSliceEdit(on));
}
bool ActorEditable::SetMeshOverlayColor(U part, U id, float r, float g, float b)
{
    return editLook(*this, false, part, id, overlayColourEdit(r, g, b));
}
bool ActorEditable::SetSkinOverlayColor(U part, U id, float r, float g, float b)
{
    return editLook(*this, true, part, id, overlayColourEdit(r, g, b));
}
bool ActorEditable::SetMeshSpecularColor(U part, U id, float r, float g, float b)
{
    // Goes straight to the draw values; unlike an overlay colour, it is not followed by a
    // recompute of the final colour.
    return editLook(*this, false, part, id, specularColourEdit(r, g, b));
}
bool ActorEditable::SetSkinSpecularColor(U part, U id, float r, float g, float b)
{
    return editLook(*this, true, part, id, specularColourEdit(r, g, b));
}
bool ActorEditable::SetMeshSpecularCoef(U part, U id, float value) { return editLook(*this, false, part, id, specularCoefEdit(value)); }
bool ActorEditable::SetSkinSpecularCoef(U part, U id, float value) { return editLook(*this, true, part, id, specularCoefEdit(value)); }
// For an element without a texture this succeeds and stores the flag, but nothing is reflected
// until a texture is set.
bool ActorEditable::SetMeshUseReflect(U part, U id, bool on) { return editLook(*this, false, part, id, reflectEdit(on)); }
bool ActorEditable::SetSkinUseReflect(U part, U id, bool on) { return editLook(*this, true, part, id, reflectEdit(on)); }
// The textures are loaded by the entity from the name, and kept in the template for its loads.
bool ActorEditable::SetMeshReflectTexture(U part, U id, const String& name)
{
    // The name is checked first and the && stops there, so a refused name changes neither the
    // template nor the entity. False can thus mean a refused name or an element that was not
    // found.
    return acceptsScriptFile(name, "SetMeshReflectTexture") && editLook(*this, false, part, id, reflectTextureEdit(name));
}
bool ActorEditable::SetSkinReflectTexture(U part, U id, const String& name)
{
    return acceptsScriptFile(name, "SetSkinReflectTexture") && editLook(*this, true, part, id, reflectTextureEdit(name));
}
bool ActorEditable::SetMeshReflectScale(U part, U id, float value) { return editLook(*this, false, part, id, reflectScaleEdit(value)); }
bool ActorEditable::SetSkinReflectScale(U part, U id, float value) { return editLook(*this, true, part, id, reflectScaleEdit(value)); }
bool ActorEditable::SetMeshReflectMaskTexture(U part, U id, const String& name)
{
    return acceptsScriptFile(name, "SetMeshReflectMaskTexture") && editLook(*this, false, part, id, reflectMaskEdit(name));
}
bool ActorEditable::SetSkinReflectMaskTexture(U part, U id, const String& name)
{
    return acceptsScriptFile(name, "SetSkinReflectMaskTexture") && editLook(*this, true, part, id, reflectMaskEdit(name));
}
// The switch and the edge colour are independent: a colour set while the edge is off is stored and
// sent to the entity all the same.
bool ActorEditable::SetMeshUseEdge(U part, U id, bool on) { return editLook(*this, false, part, id, edgeEdit(on)); }
bool ActorEditable::SetSkinUseEdge(U part, U id, bool on) { return editLook(*this, true, part, id, edgeEdit(on)); }
bool ActorEditable::SetMeshEdgeColor(U part, U id, float r, float g, float b)
{
    return editLook(*this, false, part, id, edgeColourEdit(r, g, b));
}
bool ActorEditable::SetSkinEdgeColor(U part, U id, float r, float g, float b)
{
    return editLook(*this, true, part, id, edgeColourEdit(r, g, b));
}
bool ActorEditable::SetMeshUseOriginalColor(U part, U id, bool on) { return editLook(*this, false, part, id, originalColourEdit(on)); }
bool ActorEditable::SetSkinUseOriginalColor(U part, U id, bool on) { return editLook(*this, true, part, id, originalColourEdit(on)); }
}
