/*
 * Adds, renames, hides, replaces and removes body parts, meshes, skins and effects while keeping
 * three views in step: the actor template, the actor on display and the editor's maps by id. A
 * call finds the template part by id, edits its lists, then looks the id up in mBodyParts to see
 * whether live records must follow. Live records point at template elements, so an element is
 * destroyed after the records that name it are dropped or unlinked. Pending effect loads are tied
 * to the address of their record, so edits that can move effect records go through
 * changeEffectRecords. Calls that return an id use 0 for refusal or failure.
 */
#include "client/actoredit/ActorEditable.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/effect/EffectSystem.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinedEntity.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <type_traits>

// The structural editing of the template's body parts and of their static meshes and skins:
// each changes the template, then the shown actor where the body part is loaded.
namespace Editor
{
namespace
{
using namespace ZEPH;

// The first live record of the template element with the id.
template <typename Record, typename Allocator, typename Element>
typename std::vector<Record, Allocator>::iterator findRecord(std::vector<Record, Allocator>& records,
                                                             Element* Record::*templateOf, std::uint32_t id)
{
    // A record whose template pointer is null is passed over, so placeholders and unlinked records
    // do not match any id. With no match the result is end(), which callers must test before
    // dereferencing.
    return std::find_if(records.begin(), records.end(), [templateOf, id](const Record& record) {
        const Element* element = record.*templateOf;
        return element != nullptr && static_cast<std::uint32_t>(element->Id) == id;
    });
}

void showNode(ModelEntity* entity, bool on)
{
    if (entity != nullptr && entity->getSceneNode() != nullptr)
        entity->getSceneNode()->setVisible(on);
}

// An entity or node that does not exist counts as shown, so a replacement loaded into an empty
// record comes up visible rather than hidden.
bool nodeShown(const ModelEntity* entity)
{
    return entity == nullptr || entity->getSceneNode() == nullptr || entity->getSceneNode()->isVisible();
}

// Gives null when there is no mesh manager. What it returns is handed back through releaseMesh if
// the skin load then fails.
SkinnedMesh* createSkinnedMesh(const String& name)
{
    MeshManager* meshes = MeshManager::Instance();
    return meshes != nullptr ? static_cast<SkinnedMesh*>(meshes->createSkinnedMesh(name, false, false, false)) : nullptr;
}

void releaseMesh(Mesh* mesh)
{
    if (mesh != nullptr)
        if (MeshManager* meshes = MeshManager::Instance())
            meshes->releaseResource(mesh, false);
}

// The key's entry in a template map, only where it holds this record: an added body part and a
// file's body part may share a key.
void eraseKeyOf(ActorTemplateData::BodyPartMap& map, const String& key, const ActorTemplateData::BodyPart* part)
{
    // The comparison is by record address, not by key alone, so erasing one part leaves another
    // part's entry under the same key in place.
    const auto found = map.find(key);
    if (found != map.end() && found->second.get() == part)
        map.erase(found);
}
}

// Destroys the template element with the id and returns false if the list has none. Other actors
// built from the same template may still point at the element, so their links are cleared first.
// The edited actor is skipped because callers have already dealt with its own record.
template <typename Element>
bool ActorEditable::eraseTemplateElement(std::vector<std::unique_ptr<Element>>& elements, std::uint32_t id)
{
    const auto found = std::find_if(elements.begin(), elements.end(), [id](const std::unique_ptr<Element>& element) {
        return element && static_cast<std::uint32_t>(element->Id) == id;
    });
    if (found == elements.end())
        return false;
    const Element* element = found->get();
    forEachActorOfTemplate([this, element](ActorObject& actor) {
        if (&actor == mActor)
            return;
        for (const auto& [master, part] : actor.m_bodyParts)
        {
            if (part == nullptr)
                continue;
            // The element type picks which record list to scan, at compile time. Meshes and skins
            // just lose their link to the template, while effects are also unloaded.
            if constexpr (std::is_same_v<Element, ActorTemplateData::StaticMesh>)
            {
                for (ActorObject::Static_Mesh& record : part->staticMeshes)
                    if (record.templateMesh == element)
                        record.templateMesh = nullptr;
            }
            else if constexpr (std::is_same_v<Element, ActorTemplateData::Skin>)
            {
                for (ActorObject::Skin_Mesh& record : part->skins)
                    if (record.templateSkin == element)
                        record.templateSkin = nullptr;
            }
            else
            {
                for (ActorObject::Equip_Effect& record : part->effects)
                    if (record.templateEffect == element)
                    {
                        // The effect is unloaded while its template element still exists; the link
                        // is cleared afterwards.
                        actor.UnloadEquipEffect(record);
                        record.templateEffect = nullptr;
                    }
            }
        }
    });
    // The unique_ptr in the list owns the element, so this erase frees it and every raw pointer to
    // it must be gone by now.
    elements.erase(found);
    return true;
}

// Builds the live side of a template part and registers it twice: in the actor under the master
// name, and in mBodyParts under the id. Both maps hold the same raw pointer, so whoever frees it
// must take it out of both.
ActorEditable::BodyPartInfo* ActorEditable::loadBodyPart(TemplateBodyPart* part)
{
    auto* info = new BodyPartInfo();
    // Set before the load because markWaitingEffects returns at once without it. That call must in
    // turn follow the load, which creates the effect records it links.
    info->templatePart = part;
    mActor->LoadBodyPart(*info);
    markWaitingEffects(*info);
    mActor->RefreshAlpha(false);
    mActor->m_bodyParts.emplace(part->MasterName, info);
    mBodyParts.emplace(static_cast<std::uint32_t>(part->Id), info);
    return info;
}

// Creates an empty body part that is in use by default and returns its new id, or 0 if there is no
// template or the key is taken.
std::uint32_t ActorEditable::AddBodyPart(const String& master, const String& slave)
{
    ActorTemplateData* data = mActor != nullptr ? mActor->GetTemplateData() : nullptr;
    if (data == nullptr)
        return 0;
    auto part = std::make_shared<TemplateBodyPart>();
    part->Id = ActorTemplateData::NextRecordId();
    part->Lod = 0;
    part->MasterName = master;
    part->SlaveName = slave;
    part->DefaultUse = true;
    // The key is derived from the record, so the names and Lod have to be filled in first.
    const String key = BodyPartKey(*part);
    // A key that names a body part already is refused: the existing part and its entries stay.
    if (data->BodyParts.count(key) != 0 || data->OwnBodyParts.count(key) != 0)
        return 0;
    data->BodyParts.emplace(key, part);
    data->OwnBodyParts.emplace(key, part);
    const auto id = static_cast<std::uint32_t>(part->Id);
    // There is nothing to load yet, so an empty live record is registered directly. With it in
    // mBodyParts, a later AddMesh, AddSkin or AddEffect treats the part as loaded and puts its
    // records straight on the actor.
    auto* info = new BodyPartInfo();
    info->templatePart = part.get();
    mBodyParts[id] = info;
    mTemplateBodyParts[id] = part.get();
    mActor->m_bodyParts.emplace(master, info);
    // Marks the part as one that RemoveBodyPart must also delete from the template.
    mAddedBodyParts.insert(part.get());
    return id;
}

// Takes the part off the actor and out of the editor's maps. The template record itself is deleted
// just for parts made by AddBodyPart; other parts stay in the template. A part that was not loaded
// still gives true.
bool ActorEditable::RemoveBodyPart(std::uint32_t id)
{
    TemplateBodyPart* part = FindTemplateBodyPart(id);
    if (part == nullptr || mActor == nullptr)
        return false;
    // Several parts can share a master name, so the id decides which entry in the range is the
    // right one.
    auto [first, last] = mActor->m_bodyParts.equal_range(part->MasterName);
    for (auto entry = first; entry != last; ++entry)
    {
        BodyPartInfo* info = entry->second;
        if (info == nullptr || info->templatePart == nullptr || static_cast<std::uint32_t>(info->templatePart->Id) != id)
            continue;
        // The order matters: the editor lets go of the part's nodes while they exist, then the map
        // entry goes, then the part is freed. Erasing invalidates the iterator, so the loop has to
        // stop here.
        forgetBodyPartNodes(*info);
        mActor->m_bodyParts.erase(entry);
        mActor->FreeBodyPart(info, true);
        break;
    }
    mBodyParts.erase(id);
    mTemplateBodyParts.erase(id);
    // The erase count tells whether the part was an added one. After freeAddedBodyPart the pointer
    // may dangle and must not be used.
    if (mAddedBodyParts.erase(part) != 0)
        freeAddedBodyPart(part);
    return true;
}

void ActorEditable::freeAddedBodyPart(TemplateBodyPart* part)
{
    ActorTemplateData* data = mActor != nullptr ? mActor->GetTemplateData() : nullptr;
    if (data == nullptr)
        return;
    // Each actor sharing the template takes the part off before its record is destroyed.
    forEachActorOfTemplate([part](ActorObject& actor) { actor.TakeOffBodyPart(part); });
    // Copied out now, because the part cannot be read once its last reference is gone.
    const String key = BodyPartKey(*part);
    // The maps hold the last references: the record goes with the second erase.
    eraseKeyOf(data->OwnBodyParts, key, part);
    eraseKeyOf(data->BodyParts, key, part);
}

// A loaded part is shown or hidden in place and keeps its records. One that is not loaded is
// loaded the first time it is switched on; switching it off just stores the flag.
bool ActorEditable::SetBodyPartDefaultUse(std::uint32_t id, bool use)
{
    TemplateBodyPart* part = FindTemplateBodyPart(id);
    if (part == nullptr || mActor == nullptr)
        return false;
    // Stored before the branch below, so that a load started there sees the new value.
    part->DefaultUse = use;
    const auto live = mBodyParts.find(id);
    if (live != mBodyParts.end())
    {
        for (const ActorObject::Static_Mesh& mesh : live->second->staticMeshes)
            showNode(mesh.entity, use);
        for (const ActorObject::Skin_Mesh& skin : live->second->skins)
            showNode(skin.entity, use);
        for (const ActorObject::Equip_Effect& effect : live->second->effects)
            if (effect.effect != nullptr)
                effect.effect->setVisible(use);
    }
    else if (use)
        loadBodyPart(part);
    return true;
}

// Changes the master or slave name and moves the part to its new key. An unchanged name succeeds
// without any work; a key already in use gives false and leaves the part as it was.
bool ActorEditable::renameBodyPart(std::uint32_t id, const String& name, bool master)
{
    TemplateBodyPart* part = FindTemplateBodyPart(id);
    ActorTemplateData* data = mActor != nullptr ? mActor->GetTemplateData() : nullptr;
    if (part == nullptr || data == nullptr)
        return false;
    String& field = master ? part->MasterName : part->SlaveName;
    if (field == name)
        return true;
    const String oldKey = BodyPartKey(*part);
    // Kept for two uses: to undo the rename on a clash, and to find the actor's entry, which is
    // still filed under the old master name.
    const String oldName = field;
    // The new name is written before the check because the key can be derived only from the record
    // itself.
    field = name;
    const String newKey = BodyPartKey(*part);
    if (data->BodyParts.count(newKey) != 0)
    {
        field = oldName;
        return false;
    }
    // Holds a reference while the map entries are erased. Without it the record could be destroyed
    // between leaving the old key and being stored under the new one.
    std::shared_ptr<TemplateBodyPart> held;
    for (ActorTemplateData::BodyPartMap* map : {&data->BodyParts, &data->OwnBodyParts})
    {
        const auto found = map->find(oldKey);
        if (found != map->end() && found->second.get() == part)
        {
            held = found->second;
            map->erase(found);
        }
    }
    if (held)
    {
        data->BodyParts[newKey] = held;
        data->OwnBodyParts[newKey] = held;
    }
    // The actor's map is keyed by master name alone, so a slave rename needs no change here.
    // Entries are matched by pointer, since other parts may carry the same master name.
    const auto live = mBodyParts.find(id);
    if (master && live != mBodyParts.end())
    {
        auto [first, last] = mActor->m_bodyParts.equal_range(oldName);
        for (auto entry = first; entry != last; ++entry)
            if (entry->second == live->second)
            {
                mActor->m_bodyParts.erase(entry);
                break;
            }
        mActor->m_bodyParts.emplace(name, live->second);
    }
    return true;
}

bool ActorEditable::SetBodyPartMasterName(std::uint32_t id, const String& name) { return renameBodyPart(id, name, true); }

bool ActorEditable::SetBodyPartSlaveName(std::uint32_t id, const String& name) { return renameBodyPart(id, name, false); }

// Returns the new element's id once it is in the template, even if the part is not loaded or the
// mesh fails to load. A 0 means the call was refused and nothing changed.
std::uint32_t ActorEditable::AddMesh(std::uint32_t bodyPartId, const String& fileName)
{
    TemplateBodyPart* part = FindTemplateBodyPart(bodyPartId);
    if (fileName.empty() || part == nullptr || mActor == nullptr || !acceptsScriptFile(fileName, "AddMesh"))
        return 0;
    auto element = std::make_unique<ActorTemplateData::StaticMesh>();
    element->Id = ActorTemplateData::NextRecordId();
    element->FileName = fileName;
    // The reference stays valid after the move below, because moving a unique_ptr does not move
    // the object it owns.
    ActorTemplateData::StaticMesh& mesh = *element;
    part->StaticMeshes.push_back(std::move(element));
    const auto id = static_cast<std::uint32_t>(mesh.Id);
    const auto live = mBodyParts.find(bodyPartId);
    if (live == mBodyParts.end())
        return id;
    ActorObject::Static_Mesh record;
    mActor->LoadStaticMesh(record, mesh);
    // Without a mesh no live record is kept, but the template element stays and its id is still
    // returned.
    if (record.mesh == nullptr)
        return id;
    mActor->RefreshAlpha(false);
    live->second->staticMeshes.push_back(record);
    return id;
}

// Follows AddMesh in what it returns, but loads the skin only if the body part is in use.
std::uint32_t ActorEditable::AddSkin(std::uint32_t bodyPartId, const String& fileName)
{
    TemplateBodyPart* part = FindTemplateBodyPart(bodyPartId);
    if (fileName.empty() || part == nullptr || mActor == nullptr || !acceptsScriptFile(fileName, "AddSkin"))
        return 0;
    auto element = std::make_unique<ActorTemplateData::Skin>();
    element->Id = ActorTemplateData::NextRecordId();
    element->MeshName = fileName;
    ActorTemplateData::Skin& skin = *element;
    part->Skins.push_back(std::move(element));
    const auto id = static_cast<std::uint32_t>(skin.Id);
    const auto live = mBodyParts.find(bodyPartId);
    if (live == mBodyParts.end())
        return id;
    ActorObject::Skin_Mesh record;
    if (part->DefaultUse)
    {
        SkinnedMesh* mesh = createSkinnedMesh(fileName);
        // A failed load gives the mesh resource back and adds no live record; the template skin
        // remains.
        if (mActor->LoadSkin(record, skin, mesh) == nullptr)
        {
            releaseMesh(mesh);
            return id;
        }
        mActor->RefreshAlpha(false);
    }
    // A hidden body part keeps one record a template skin, as its load gives: a placeholder.
    live->second->skins.push_back(record);
    return id;
}

// The two names choose the operation: an empty new name removes, an empty old name adds, and two
// names replace the file in place. Changing mesh 12 from "a" to "b" returns 12 on success, so the
// id survives the swap; a failed load deletes the element and returns 0.
std::uint32_t ActorEditable::ChangeMesh(std::uint32_t bodyPartId, std::uint32_t meshId, const String& newName,
                                        const String& oldName)
{
    if (newName.empty())
        return RemoveMesh(bodyPartId, meshId);
    // Refused before the element is unloaded: a refused name leaves it as it was.
    if (!acceptsScriptFile(newName, "ChangeMesh"))
        return 0;
    if (oldName.empty())
        return AddMesh(bodyPartId, newName);
    // Replacing works on a live record, so a part that is not loaded gives 0 and keeps its
    // template element.
    const auto live = mBodyParts.find(bodyPartId);
    if (live == mBodyParts.end() || meshId == 0)
        return 0;
    std::vector<ActorObject::Static_Mesh>& records = live->second->staticMeshes;
    const auto record = findRecord(records, &ActorObject::Static_Mesh::templateMesh, meshId);
    if (record == records.end())
        return 0;
    ActorTemplateData::StaticMesh& mesh = *record->templateMesh;
    // Read before the unload, since the entity that carries the visibility is about to be
    // replaced.
    const bool shown = nodeShown(record->entity);
    // The node is given up before the unload, so that no gizmo stays bound to it.
    forgetMeshNode(record->node);
    mActor->UnloadStaticMesh(*record);
    mesh.FileName = newName;
    if (ModelEntity* entity = mActor->LoadStaticMesh(*record, mesh))
        showNode(entity, shown);
    // Success is judged by the mesh in the record, not by the entity that the load returned.
    if (record->mesh != nullptr)
    {
        mActor->RefreshAlpha(false);
        return meshId;
    }
    // The live record goes first and the template element second, so the record does not outlive
    // what it points at. The local reference to the element is dead after that.
    records.erase(record);
    if (TemplateBodyPart* part = FindTemplateBodyPart(bodyPartId))
        eraseTemplateElement(part->StaticMeshes, meshId);
    mSpecularStrengths.erase(meshId);
    return 0;
}

// As ChangeMesh, but a skin takes its skinned-mesh resource before the load and gives it back
// when the load fails, and no gizmo is ever bound to a skin's node.
std::uint32_t ActorEditable::ChangeSkin(std::uint32_t bodyPartId, std::uint32_t skinId, const String& newName,
                                        const String& oldName)
{
    if (newName.empty())
        return RemoveSkin(bodyPartId, skinId);
    if (!acceptsScriptFile(newName, "ChangeSkin"))
        return 0;
    if (oldName.empty())
        return AddSkin(bodyPartId, newName);
    const auto live = mBodyParts.find(bodyPartId);
    if (live == mBodyParts.end() || skinId == 0)
        return 0;
    ActorObject::Body_Part_Info::SkinList& records = live->second->skins;
    const auto record = findRecord(records, &ActorObject::Skin_Mesh::templateSkin, skinId);
    if (record == records.end())
        return 0;
    ActorTemplateData::Skin& skin = *record->templateSkin;
    // Taken before UnloadSkin and applied to the new entity, so a hidden skin stays hidden through
    // the swap.
    const bool shown = nodeShown(record->entity);
    mActor->UnloadSkin(*record);
    SkinnedMesh* mesh = createSkinnedMesh(newName);
    skin.MeshName = newName;
    if (mActor->LoadSkin(*record, skin, mesh) != nullptr)
    {
        showNode(record->entity, shown);
        mActor->RefreshAlpha(false);
        return skinId;
    }
    // The resource was taken for this load alone, so it is given back before the record and its
    // template skin are dropped.
    releaseMesh(mesh);
    records.erase(record);
    if (TemplateBodyPart* part = FindTemplateBodyPart(bodyPartId))
        eraseTemplateElement(part->Skins, skinId);
    mSpecularStrengths.erase(skinId);
    return 0;
}

// Pending loads are looked up by the record's address, so the answer holds only while the record
// stays where it is in its vector. The const_cast serves to match the key type; nothing is written
// through it.
bool ActorEditable::isEffectLoading(const ActorObject::Equip_Effect& record) const
{
    return mActor != nullptr &&
           mActor->m_equipEffectEvents.count(const_cast<ActorObject::Equip_Effect*>(&record)) != 0;
}

// True means the effect is either loaded now or still loading; false means the load neither
// finished nor is pending.
bool ActorEditable::loadEffectRecord(ActorObject::Equip_Effect& record, ActorTemplateData::ActorEffect& effect)
{
    if (mActor->LoadEquipEffect(record, effect) != nullptr)
        return true;
    if (!isEffectLoading(record))
        return false;
    // A pending load has not linked the record yet. Linking it here lets findRecord and
    // changeEffectRecords recognise it while it waits.
    record.templateEffect = &effect;
    return true;
}

// Runs a change that may move records in the effect vector. Loads in progress are stopped first,
// as their events refer to record addresses, and are started again afterwards at the new ones.
// With A loaded and B and C loading, removing B stops both, erases B and restarts C at index 1;
// B's entry in the waiting list then matches no record.
template <typename Change>
void ActorEditable::changeEffectRecords(BodyPartInfo& part, Change&& change)
{
    std::vector<ActorTemplateData::ActorEffect*> waiting;
    for (ActorObject::Equip_Effect& record : part.effects)
        if (isEffectLoading(record))
        {
            // One the editor never saw begin names no template effect: it stays empty.
            if (record.templateEffect != nullptr)
                waiting.push_back(record.templateEffect);
            mActor->UnloadEquipEffect(record);
        }
    change(part.effects);
    // Matching relies on a stopped record keeping its template pointer through the unload. Each
    // waiting effect restarts one record at most, and one whose record was removed is simply
    // passed over.
    for (ActorTemplateData::ActorEffect* effect : waiting)
        for (ActorObject::Equip_Effect& record : part.effects)
            if (record.templateEffect == effect && record.effect == nullptr)
            {
                loadEffectRecord(record, *effect);
                break;
            }
}

// Links records whose effects are still loading to their template effects by position: if the
// record at index 1 is loading and unlinked, it gets the template's effect at index 1. This has to
// run right after the load, before any edit shifts either list.
void ActorEditable::markWaitingEffects(BodyPartInfo& part)
{
    if (part.templatePart == nullptr)
        return;
    // The load walks the template's effects in order, one record each.
    const auto& effects = part.templatePart->Effects;
    for (std::size_t i = 0; i < part.effects.size() && i < effects.size(); ++i)
        if (part.effects[i].templateEffect == nullptr && isEffectLoading(part.effects[i]))
            part.effects[i].templateEffect = effects[i].get();
}

// The record belongs to no body part yet; the caller owns it and decides where to store it.
std::unique_ptr<ActorTemplateData::ActorEffect> ActorEditable::NewEffectRecord(const String& fileName)
{
    auto effect = std::make_unique<ActorTemplateData::ActorEffect>();
    effect->Id = ActorTemplateData::NextRecordId();
    effect->FileName = fileName;
    // A file's effect follows the actor unless told otherwise; a new one does not.
    effect->FollowActor = false;
    return effect;
}

// As with AddMesh, the id is returned once the template holds the effect, whether or not it could
// be loaded.
std::uint32_t ActorEditable::AddEffect(std::uint32_t bodyPartId, const String& fileName)
{
    TemplateBodyPart* part = FindTemplateBodyPart(bodyPartId);
    if (fileName.empty() || part == nullptr || mActor == nullptr || !acceptsScriptFile(fileName, "AddEffect"))
        return 0;
    part->Effects.push_back(NewEffectRecord(fileName));
    ActorTemplateData::ActorEffect& effect = *part->Effects.back();
    const auto id = static_cast<std::uint32_t>(effect.Id);
    const auto live = mBodyParts.find(bodyPartId);
    if (live == mBodyParts.end())
        return id;
    // Growing the vector can move every record in it, so the append runs inside
    // changeEffectRecords.
    changeEffectRecords(*live->second, [this, &effect](std::vector<ActorObject::Equip_Effect>& records) {
        // The record is put in the vector before loading, unlike a mesh record, which is filled as
        // a local and then copied. A pending load is tied to the address, so a later copy would
        // lose it.
        records.emplace_back();
        if (!loadEffectRecord(records.back(), effect))
            records.pop_back();
    });
    return id;
}

// Picks remove, add or replace from the names as ChangeMesh does, but a load that is still pending
// also counts as success.
std::uint32_t ActorEditable::ChangeEffect(std::uint32_t bodyPartId, std::uint32_t effectId, const String& newName,
                                          const String& oldName)
{
    if (newName.empty())
        return RemoveEffect(bodyPartId, effectId);
    if (!acceptsScriptFile(newName, "ChangeEffect"))
        return 0;
    if (oldName.empty())
        return AddEffect(bodyPartId, newName);
    const auto live = mBodyParts.find(bodyPartId);
    if (live == mBodyParts.end() || effectId == 0)
        return 0;
    std::vector<ActorObject::Equip_Effect>& records = live->second->effects;
    const auto record = findRecord(records, &ActorObject::Equip_Effect::templateEffect, effectId);
    if (record == records.end())
        return 0;
    ActorTemplateData::ActorEffect& effect = *record->templateEffect;
    // An effect that was still loading has no visibility to carry over, so this is noted
    // separately from whether it was visible.
    const bool noted = record->effect != nullptr;
    const bool shown = noted && record->effect->isVisible();
    forgetMeshNode(record->node);
    mActor->UnloadEquipEffect(*record);
    effect.FileName = newName;
    // The record is reloaded in its own slot. Nothing moves, so other pending loads need not be
    // stopped unless this one fails.
    if (loadEffectRecord(*record, effect))
    {
        // A new effect that is still loading has no object to set the visibility on yet.
        if (noted && record->effect != nullptr)
            record->effect->setVisible(shown);
        mActor->RefreshAlpha(false);
        return effectId;
    }
    // Erasing shifts the later records down. If index 1 of three goes, the record at 2 moves to 1,
    // and changeEffectRecords restarts its load there if it was pending.
    const std::size_t index = static_cast<std::size_t>(record - records.begin());
    changeEffectRecords(*live->second, [index](std::vector<ActorObject::Equip_Effect>& moved) {
        moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(index));
    });
    if (TemplateBodyPart* part = FindTemplateBodyPart(bodyPartId))
        eraseTemplateElement(part->Effects, effectId);
    return 0;
}

// Shared removal for meshes, skins and effects; the member pointers select the live list, the
// template list, the link between them and the unload call. Returns the id if a live record or a
// template element was found, otherwise 0, so it also works on parts that are not loaded.
template <typename List, typename Record, typename Element>
std::uint32_t ActorEditable::removeElement(std::uint32_t bodyPartId, std::uint32_t id, List BodyPartInfo::*live,
                                           std::vector<std::unique_ptr<Element>> TemplateBodyPart::*elements,
                                           Element* Record::*templateOf, void (ActorObject::*unload)(Record&))
{
    if (id == 0 || mActor == nullptr)
        return 0;
    bool removed = false;
    const auto walk = [&](List& records) {
        for (auto record = records.begin(); record != records.end(); ++record)
        {
            const Element* element = (*record).*templateOf;
            // A record without a template element cannot match the id. It is unloaded if the walk
            // reaches it, but stays in the list.
            if (element == nullptr)
            {
                (mActor->*unload)(*record);
                continue;
            }
            if (static_cast<std::uint32_t>(element->Id) != id)
                continue;
            // A skin has no node of its own that a gizmo could hold.
            if constexpr (!std::is_same_v<Record, ActorObject::Skin_Mesh>)
                forgetMeshNode(record->node);
            (mActor->*unload)(*record);
            // Erasing invalidates the iterator, so the walk must end here.
            records.erase(record);
            removed = true;
            break;
        }
    };
    const auto loaded = mBodyParts.find(bodyPartId);
    if (loaded != mBodyParts.end())
    {
        // Effect records may have loads tied to their addresses, so their walk is wrapped; the
        // other lists can be erased from directly.
        if constexpr (std::is_same_v<Record, ActorObject::Equip_Effect>)
            changeEffectRecords(*loaded->second, walk);
        else
            walk((*loaded->second).*live);
    }
    // The template erase stands first in the expression so that it runs even when a live record
    // was already removed; the other way round, the short circuit would skip it. It follows the
    // live walk, which reads the element's id.
    if (TemplateBodyPart* part = FindTemplateBodyPart(bodyPartId))
        removed = eraseTemplateElement((*part).*elements, id) || removed;
    // Strengths are stored by element id, so the entry goes along with the element.
    mSpecularStrengths.erase(id);
    return removed ? id : 0;
}

std::uint32_t ActorEditable::RemoveMesh(std::uint32_t bodyPartId, std::uint32_t meshId)
{
    return removeElement(bodyPartId, meshId, &BodyPartInfo::staticMeshes, &TemplateBodyPart::StaticMeshes,
                         &ActorObject::Static_Mesh::templateMesh, &ActorObject::UnloadStaticMesh);
}

std::uint32_t ActorEditable::RemoveSkin(std::uint32_t bodyPartId, std::uint32_t skinId)
{
    return removeElement(bodyPartId, skinId, &BodyPartInfo::skins, &TemplateBodyPart::Skins,
                         &ActorObject::Skin_Mesh::templateSkin, &ActorObject::UnloadSkin);
}

std::uint32_t ActorEditable::RemoveEffect(std::uint32_t bodyPartId, std::uint32_t effectId)
{
    return removeElement(bodyPartId, effectId, &BodyPartInfo::effects, &TemplateBodyPart::Effects,
                         &ActorObject::Equip_Effect::templateEffect, &ActorObject::UnloadEquipEffect);
}
}
