/*
 * Keeps one live actor of an actor file on show and lets callers move, outline and re-read it.
 * Reload makes the actor, carries the old transform over and hangs three callbacks on it: per
 * frame, on destruction and on a template re-read. Two maps, from template id to live record and
 * to template record, hold borrowed pointers behind the lookups by id, so they are emptied or
 * rebuilt whenever the actor or its template changes. The gizmo and its input handler are shared
 * by all editors through shared(). Whatever hangs on the actor's nodes has to be let go before
 * those nodes are freed.
 */
#include "client/actoredit/ActorEditable.h"

#include "client/actoredit/FontCNRender.h"
#include "client/actoredit/PhysicsWorld.h"
#include "client/gizmo/GizmoInput.h"
#include "client/input/InputSystem.h"
#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorTemplateDataManager.h"
#include "engine/actor/SkillPlayInfo.h"
#include "engine/animation/Bone.h"
#include "engine/animation/Skeleton.h"
#include "engine/gizmo/GizmoTransformMove2.h"
#include "engine/gizmo/GizmoTransformRotate2.h"
#include "engine/gizmo/GizmoTransformScale2.h"
#include "engine/helpergeometry/QueryObject.h"
#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/log/Log.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SkinedEntity.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/tess/TessManager.h"
#include "engine/util/PathUtil.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <utility>

namespace Editor
{
namespace
{
using namespace ZEPH;

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Highlighting outlines an element in this red; ClearHighlights switches the outline off and puts
// the white below back.
const Vector4 kHighlightEdge{1.0f, 0.0f, 0.0f, 1.0f};
const Vector4 kPlainEdge{1.0f, 1.0f, 1.0f, 1.0f};

// What all editors share.
struct SharedState
{
    // Name given to the last Reload that made an actor, by whichever editor; the same name twice
    // running makes Reload read the file again.
    String lastReloadName;
    GizmoTransformBase2* gizmo = nullptr;
    // Compared with this but not dereferenced, to tell which editor draws the gizmo and destroys
    // it along with its actor.
    const ActorEditable* gizmoOwner = nullptr;
    std::shared_ptr<GizmoInput> gizmoInput;
    // Editors alive now; when it falls to 0 the input handler is removed.
    std::uint32_t editors = 0;
};

// The function-local static is built on first use, so it does not depend on the initialisation
// order of other files' globals.
SharedState& shared()
{
    static SharedState s_state;
    return s_state;
}

// Takes the pointer by reference and leaves it null, so a second call does nothing. Without a
// manager the pointer is still cleared.
void destroyQuery(QueryObject*& object)
{
    if (object == nullptr)
        return;
    if (QueryObjectManager* manager = QueryObjectManager::instance())
        manager->destroyQueryObject(object);
    object = nullptr;
}

// Writes one member holding an id list: for "mesh" and ids 3 and 7 it gives "mesh":{"id":[3,7]},
// and for an empty list "mesh":{"id":[]}.
void writeIds(JsonWriter& writer, const char* member, const auto& records)
{
    writer.Key(member);
    writer.StartObject();
    writer.Key("id");
    writer.StartArray();
    for (const auto& record : records)
        writer.Uint(static_cast<std::uint32_t>(record->Id));
    writer.EndArray();
    writer.EndObject();
}

// The lookup of an editor element: the first live record of the id in the loaded body part, else
// the template element of the id. Records that show no template element are passed over.
template <typename List, typename Record, typename Element, typename Visit>
bool findElement(List* live, std::vector<std::unique_ptr<Element>>* elements, std::uint32_t id,
                 Element* Record::*templateOf, bool (*counts)(const Record&), const Visit& visit)
{
    if (live != nullptr)
        for (Record& record : *live)
        {
            Element* element = record.*templateOf;
            if (element != nullptr && static_cast<std::uint32_t>(element->Id) == id)
            {
                // A live record that does not count as loaded still ends the search: the visitor
                // gets null for it, with the template element. So a mesh record without its entity
                // has its template edited and nothing live touched.
                visit(counts(record) ? &record : nullptr, *element);
                return true;
            }
        }
    if (elements != nullptr)
        for (const std::unique_ptr<Element>& element : *elements)
            if (element && static_cast<std::uint32_t>(element->Id) == id)
            {
                visit(nullptr, *element);
                return true;
            }
    return false;
}

String jsonText(const rapidjson::StringBuffer& buffer) { return String(buffer.GetString(), buffer.GetSize()); }

// The live entities of a body part's static meshes, then of its skins, each with its index in
// its own list; only records that show a template element.
template <typename Visit>
void forEachElementEntity(const ActorObject::Body_Part_Info& part, Visit&& visit)
{
    // The index counts the skipped records too, so it can be used directly on the list, as Refresh
    // does. The entity may be null; visitors check it.
    for (std::size_t i = 0; i < part.staticMeshes.size(); ++i)
        if (part.staticMeshes[i].templateMesh != nullptr)
            visit(false, i, part.staticMeshes[i].entity);
    for (std::size_t i = 0; i < part.skins.size(); ++i)
        if (part.skins[i].templateSkin != nullptr)
            visit(true, i, static_cast<ModelEntity*>(part.skins[i].entity));
}
}

// The label manager and the input handler must exist before Reload runs, since Reload clears and
// rebuilds the labels and hands its gizmo to the handler.
ActorEditable::ActorEditable(const String& name, bool visible)
{
    if (FontCNRenderManager::Instance() == nullptr)
        Singleton<FontCNRenderManager>::create();
    SharedState& state = shared();
    // One handler serves every editor: a handler an editor added would outlive it.
    if (!state.gizmoInput)
    {
        state.gizmoInput = std::make_shared<GizmoInput>();
        if (QUADRON::InputSystem* input = QUADRON::InputSystem::Instance())
            input->addHandler(state.gizmoInput, QUADRON::InputSystem::ActorEditorGizmoPriority);
    }
    ++state.editors;
    Reload(name, visible);
}

// Overlays go first, while the bone nodes their markers hang on still exist. The actor goes next,
// and with it the gizmo this editor made, then the grid, its node and the physics world.
ActorEditable::~ActorEditable()
{
    destroyOverlays();
    if (mActor != nullptr)
        releaseShownActor();
    SharedState& state = shared();
    if (state.gizmoOwner == this)
        destroyCurrentGizmo();
    destroyQuery(mGridObject);
    // The node may have been destroyed elsewhere, which leaves mGridNode dangling; the weak
    // pointer tells, so the raw pointer is used only while it has not expired.
    if (SceneNode* node = mGridNodeLifetime.expired() ? nullptr : mGridNode)
    {
        if (SceneNode* parent = node->getParent())
            parent->destroyChild(node);
        else
            delete node;
    }
    mGridNode = nullptr;
    delete mPhysicsWorld;
    mPhysicsWorld = nullptr;
    // With two editors the first to go leaves the count at 1 and the handler in place; the second
    // brings it to 0 and removes it. The reset lets a later editor make and add a new handler.
    if (--state.editors == 0 && state.gizmoInput)
    {
        if (QUADRON::InputSystem* input = QUADRON::InputSystem::Instance())
            input->removeHandler(state.gizmoInput.get());
        state.gizmoInput.reset();
    }
}

bool ActorEditable::acceptsScriptFile(const String& name, const char* method)
{
    if (name.empty() || FileResourceManager::acceptsScriptPath(name))
        return true;
    ZEPH_LOG_ERROR("ActorEditable::%s: refused the file %s", method, name.c_str());
    return false;
}

const String& ActorEditable::lastReloadName() { return shared().lastReloadName; }

GizmoTransformBase2* ActorEditable::currentGizmo() { return shared().gizmo; }

const std::shared_ptr<GizmoInput>& ActorEditable::gizmoInput() { return shared().gizmoInput; }

// Actors match by the address of their template data, not by name. The manager's own sets are
// walked, so the visitor must not create or destroy actors.
void ActorEditable::forEachActorOfTemplate(const std::function<void(ActorObject&)>& visit) const
{
    ActorManager* manager = ActorManager::Instance();
    const ActorTemplateData* data = mActor != nullptr ? mActor->GetTemplateData() : nullptr;
    if (manager == nullptr || data == nullptr)
        return;
    for (const ActorSet* live : {&manager->getSceneActors(), &manager->getUIActors()})
        for (ActorObject* actor : *live)
            if (actor->GetTemplateData() == data)
                visit(*actor);
}

void ActorEditable::destroyOverlays()
{
    destroyQuery(mSkeletonObject);
    destroyQuery(mBindPartLineObject);
    for (QueryObject*& marker : mBindPartMarkers)
        destroyQuery(marker);
    mBindPartMarkers.clear();
}

void ActorEditable::releaseShownActor()
{
    mActor->m_updateCallback = nullptr;
    ReleaseActor();
}

void ActorEditable::forgetBodyParts()
{
    // Runs while the records and nodes still exist, as it reads the node pointers out of them.
    for (const auto& [id, part] : mBodyParts)
        forgetBodyPartNodes(*part);
    mGizmoTarget = mActor != nullptr ? mActor->getSceneNode() : nullptr;
    // The bind-part markers hang on bone nodes, the labels name bones.
    destroyOverlays();
    if (FontCNRenderManager* labels = FontCNRenderManager::Instance())
        labels->clear();
    mBodyParts.clear();
    mTemplateBodyParts.clear();
    mAddedBodyParts.clear();
    // The new body parts are not there yet, so the maps stay empty until OnActorUpdate, or Refresh
    // itself, sees to them through takeRereadTemplate.
    mTemplateReread = true;
}

void ActorEditable::takeRereadTemplate()
{
    mTemplateReread = false;
    rebuildBodyPartMaps();
    showOverlays(mShowSkeleton, mShowBindPart, mShowBindPartName);
    if (!mVisible)
    {
        // The re-read put body parts back on an actor that was hidden. SetVisible returns at once
        // when the state does not change, so mVisible is first set to true to make the hiding run.
        mVisible = true;
        SetVisible(false);
    }
}

// Replaces the shown actor by a new one of the named file. The old actor's transform is read
// before it is released and applied to the new one; a first load starts at the origin, unrotated,
// at scale 1. The grid, the physics world and the overlay switches outlive the change of actor.
void ActorEditable::Reload(const String& name, bool visible)
{
    // Worked out before SetVisible(false) below clears mVisible. An editor already on show stays
    // so: mVisible true with visible false still gives true.
    const bool show = mVisible || visible;
    Vector3 position(0.0f, 0.0f, 0.0f), scale(1.0f, 1.0f, 1.0f);
    Quaternion orientation = Quaternion::IDENTITY;
    if (mActor != nullptr)
    {
        position = mActor->getPosition();
        orientation = mActor->getOrientation();
        scale = mActor->getScale();
        SetVisible(false);
        mActor->StopSkill(true, 1);
        mActor->m_updateCallback = nullptr;
    }
    destroyOverlays();
    if (FontCNRenderManager* labels = FontCNRenderManager::Instance())
        labels->clear();
    ClearHighlights();
    if (mActor != nullptr)
        ReleaseActor();

    // A refused actor file is not one the manager could make an actor of; nor can Refresh read
    // it again then, as it has no actor.
    ActorManager* manager = ActorManager::Instance();
    mActor = manager != nullptr && acceptsScriptFile(name, "Reload")
                 ? manager->CreateActor(name, "idle", 0, false, false, true, false, true, true, true, true, false)
                 : nullptr;
    if (mActor == nullptr)
    {
        // Nothing to show: every method answers its failure value until a Reload succeeds.
        mActorName = name;
        mBodyParts.clear();
        mTemplateBodyParts.clear();
        // Without an actor this only destroys the current gizmo; mGizmoMode keeps its value for
        // the next Reload that succeeds.
        SetGizmoMode(mGizmoMode);
        return;
    }
    mActor->SetSyncLoad(false);
    if (ActorTemplateData* data = mActor->GetTemplateData())
        data->Name = name;

    if (mPhysicsWorld != nullptr)
        mPhysicsWorld->ClearPhysics();
    showOverlays(mShowSkeleton, mShowBindPart, mShowBindPartName);
    // A new actor already wears its body parts, so it counts as visible. SetVisible(show) further
    // down then has nothing to do for true, and takes the parts off for false.
    mVisible = true;
    mActorName = name;
    rebuildBodyPartMaps();

    mActor->SetPosition(position);
    mActor->SetOrientation(orientation);
    mActor->SetScale(scale);
    // The callback holds a bare this, so it must be off the actor before the editor goes;
    // forgetActor sees to that.
    mActor->m_updateCallback = [this](std::uint32_t elapsedMs) { OnActorUpdate(elapsedMs); };
    mActor->m_bForceAnimate = true;
    SetVisible(show);

    // The grid's lines never change: a grid that exists is kept and shown again, which is what
    // destroying and building it anew would give.
    if (mGridObject == nullptr)
        BuildEditGrid();
    else
        mGridObject->setVisible(true);
    if (mPhysicsWorld == nullptr)
    {
        mPhysicsWorld = new actor_edit::PhysicsWorld();
        mPhysicsWorld->InitPhysics();
    }
    // The hook runs inside the actor's destructor: the actor is going already, it is not handed
    // to the manager again.
    mActor->m_destroyCallback = [this] { forgetActor(); };
    mActor->m_templateRefreshCallback = [this] { forgetBodyParts(); };

    SharedState& state = shared();
    // Loading the same file twice running reads it again: "a", "a" refreshes on the second call,
    // while "a", "b", "a" does not. The name is shared, so another editor's Reload counts too.
    if (name == state.lastReloadName)
        Refresh();
    state.lastReloadName = name;

    // Refresh re-reads the template, and the destroy hook may have cleared mActor on the way.
    if (mActor == nullptr)
        return;
    mGizmoTarget = mActor->getSceneNode();
    mActor->UpdateTransform();
    SetGizmoMode(mGizmoMode);
    playSkill("idle_preview", 1.0f);
}

// Fills both maps from the actor and its template, keyed by template id; emplace keeps the first
// of two records with the same id. The pointers are borrowed, so this has to run again after
// anything that frees or replaces the records.
void ActorEditable::rebuildBodyPartMaps()
{
    mBodyParts.clear();
    mTemplateBodyParts.clear();
    if (mActor == nullptr)
        return;
    for (const auto& [master, part] : mActor->m_bodyParts)
        if (part != nullptr && part->templatePart != nullptr)
        {
            // Done before the record is offered for lookup: findElement passes over records
            // without a template element, so an effect still waiting for its file could not be
            // found otherwise.
            markWaitingEffects(*part);
            mBodyParts.emplace(static_cast<std::uint32_t>(part->templatePart->Id), part);
        }
    if (const ActorTemplateData* data = mActor->GetTemplateData())
        for (const auto& [key, part] : data->BodyParts)
            if (part)
                mTemplateBodyParts.emplace(static_cast<std::uint32_t>(part->Id), part.get());
}

// The destroy hook comes off first, or the actor's destructor would call back into this editor.
// forgetActor clears mActor, hence the local copy that is handed to the manager.
void ActorEditable::ReleaseActor()
{
    if (mActor == nullptr)
        return;
    mActor->m_destroyCallback = nullptr;
    ActorObject* actor = mActor;
    forgetActor();
    if (ActorManager* manager = ActorManager::Instance())
        manager->DestroyActor(actor);
}

void ActorEditable::forgetActor()
{
    if (mActor == nullptr)
        return;
    mActor->m_destroyCallback = nullptr;
    mActor->m_updateCallback = nullptr;
    mActor->m_templateRefreshCallback = nullptr;
    // The gizmo this editor made is bound to the actor's nodes, those of the added body parts
    // too, which go next.
    if (shared().gizmoOwner == this)
        destroyCurrentGizmo();
    mGizmoTarget = nullptr;
    for (TemplateBodyPart* part : mAddedBodyParts)
        freeAddedBodyPart(part);
    mAddedBodyParts.clear();
    mBodyParts.clear();
    mTemplateBodyParts.clear();
    // Goes last, because the steps above still write to the actor; being null is what makes a
    // second call return at once.
    mActor = nullptr;
}

// Reads the actor's template again and puts the red outlines back. The entities are replaced on
// the way, so outlines are remembered by body part id, list and index rather than by pointer.
void ActorEditable::Refresh()
{
    SetGizmoMode(0);
    destroyOverlays();
    if (FontCNRenderManager* labels = FontCNRenderManager::Instance())
        labels->clear();
    if (mActor == nullptr)
        return;

    // Place of an outlined element: which of the body part's two lists it is in, and where.
    struct Outlined
    {
        bool skin;
        std::size_t index;
    };
    std::map<std::uint32_t, std::vector<Outlined>> outlined;
    for (const auto& [id, part] : mBodyParts)
        forEachElementEntity(*part, [&outlined, id = id](bool skin, std::size_t index, ModelEntity* entity) {
            if (entity != nullptr && entity->isEdgeOn())
                outlined[id].push_back({skin, index});
        });
    ClearHighlights();

    ActorTemplateDataManager* templates = ActorTemplateDataManager::Instance();
    if (templates != nullptr)
    {
        const String base = PathUtil::GetFileName(mActorName, true);
        bool reread = templates->ReloadTemplate(base);
        // ReloadTemplate stands to the left of || so that it runs even when the base name was
        // already re-read; the other way round, a true reread would skip it.
        if (mActorName != base)
            reread = templates->ReloadTemplate(mActorName) || reread;
        // A re-read template rebuilds the actor's body parts: the element node that the gizmo's
        // target named goes with them.
        if (reread)
            mGizmoTarget = mActor != nullptr ? mActor->getSceneNode() : nullptr;
    }
    mAddedBodyParts.clear();
    // Taken at once instead of on the next frame, since the outlines below need the new maps. It
    // also clears the flag the refresh hook may have set, so OnActorUpdate does not repeat the
    // work.
    takeRereadTemplate();

    for (const auto& [id, marks] : outlined)
    {
        const auto part = mBodyParts.find(id);
        if (part == mBodyParts.end())
            continue;
        // The element lists may have become shorter, so each index is checked against its list,
        // and a mark that no longer fits is dropped.
        for (const Outlined& mark : marks)
        {
            ModelEntity* entity = nullptr;
            if (mark.skin && mark.index < part->second->skins.size())
                entity = part->second->skins[mark.index].entity;
            else if (!mark.skin && mark.index < part->second->staticMeshes.size())
                entity = part->second->staticMeshes[mark.index].entity;
            if (entity != nullptr)
                entity->setEdge(true, kHighlightEdge);
        }
    }
}

// Empties the editor's own lookups; the template and the actor's body parts stay. Calls by id find
// nothing until the maps are rebuilt.
void ActorEditable::ClearTemplateData()
{
    mBodyParts.clear();
    mTemplateBodyParts.clear();
    mAddedBodyParts.clear();
}

// Hiding frees the actor's body parts and showing loads them again, so live records, entities and
// nodes do not survive a hide. No change of state, or no actor, does nothing.
void ActorEditable::SetVisible(bool on)
{
    if (mActor == nullptr || on == mVisible)
        return;
    if (on)
    {
        for (const auto& [id, part] : mTemplateBodyParts)
        {
            // Showing brings back the parts marked for default use, which need not be those worn
            // before the hide.
            if (!part->DefaultUse)
                continue;
            loadBodyPart(part);
            playSkill("idle", 1.0f);
        }
    }
    else
    {
        for (const auto& [master, part] : mActor->m_bodyParts)
        {
            // The gizmo lets go of the part's nodes before FreeBodyPart. The list is cleared after
            // the loop, so it does not change while it is walked.
            forgetBodyPartNodes(*part);
            mActor->FreeBodyPart(part, true);
        }
        mActor->m_bodyParts.clear();
        mBodyParts.clear();
    }
    mActor->GetSkillSystem().SetElementsVisible(on);
    if (mGridObject != nullptr)
        mGridObject->setVisible(on);
    if (on)
    {
        showOverlays(mShowSkeleton, mShowBindPart, mShowBindPartName);
        mActor->RefreshAlpha(true);
    }
    else
    {
        // showOverlays stores the switches it is given. They are saved and put back here, so that
        // the next show brings up the same overlays.
        const bool skeleton = mShowSkeleton, bindPart = mShowBindPart, names = mShowBindPartName;
        showOverlays(false, false, false);
        mShowSkeleton = skeleton;
        mShowBindPart = bindPart;
        mShowBindPartName = names;
        mActor->GetSkillSystem().Reset();
        mActor->GetSkillSystem().Init(mActor->GetTemplateData(), mActor);
    }
    mVisible = on;
}

// Gives {"bones":["a","b"]} in the skeleton's order, {"bones":[]} for an actor without a skeleton
// and {} without an actor.
String ActorEditable::GetBoneList()
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    if (mActor == nullptr)
        return "{}";
    writer.StartObject();
    writer.Key("bones");
    writer.StartArray();
    if (const Skeleton* skeleton = mActor->GetSkeleton())
        for (const Bone* bone : skeleton->getBones())
            writer.String(bone->getName().c_str(), static_cast<rapidjson::SizeType>(bone->getName().size()));
    writer.EndArray();
    writer.EndObject();
    return jsonText(buffer);
}

// Lists the template, not the live records, so parts that are hidden or not worn appear too. Each
// part is a member such as "key":{"id":1,"mesh":{"id":[2]},"effect":{"id":[]},"skin":{"id":[3]}}.
String ActorEditable::GetIDs()
{
    const ActorTemplateData* data = mActor != nullptr ? mActor->GetTemplateData() : nullptr;
    if (data == nullptr)
        return "{}";
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("body_part");
    writer.StartObject();
    for (const auto& [key, part] : data->BodyParts)
    {
        if (!part)
            continue;
        // The member name is built from the part's present names and level, not taken from the key
        // of the map.
        const String name = BodyPartKey(*part);
        writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        writer.StartObject();
        writer.Key("id");
        writer.Uint(static_cast<std::uint32_t>(part->Id));
        writeIds(writer, "mesh", part->StaticMeshes);
        writeIds(writer, "effect", part->Effects);
        writeIds(writer, "skin", part->Skins);
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    return jsonText(buffer);
}

float ActorEditable::GetBoundingRadius()
{
    if (mActor == nullptr)
        return 0.0f;
    const Box& box = mActor->GetBoundingBox(true, true, false);
    // Half the box's diagonal: a box of 2 by 3 by 6 has a diagonal of 7 and gives 3.5.
    return box.getSize().length() * 0.5f;
}

void ActorEditable::SetPosition(float x, float y, float z)
{
    const Vector3 position(x, y, z);
    // The grid comes before the actor check, so it can be moved while no actor is loaded.
    if (mGridNode != nullptr && !mGridNodeLifetime.expired())
    {
        mGridNode->setWorldPosition(position);
        mGridNode->update(true);
    }
    if (mActor == nullptr)
        return;
    mActor->SetPosition(position);
    if (GizmoTransformBase2* gizmo = shared().gizmo)
        gizmo->setPosition(position);
}

Vector3 ActorEditable::GetPosition() { return mActor != nullptr ? mActor->getPosition() : Vector3(0.0f, 0.0f, 0.0f); }

void ActorEditable::SetRotation(float pitch, float yaw, float roll)
{
    if (mActor != nullptr)
        mActor->SetOrientation(EulerToQuaternion(pitch, yaw, roll));
}

// The three angle getters work the angle out from the stored quaternion, so it need not be the
// number given to SetRotation: 370 degrees and 10 are the same rotation.
float ActorEditable::GetPitch() { return mActor != nullptr ? mActor->getOrientation().toEulerAngles().x : 0.0f; }

float ActorEditable::GetYaw() { return mActor != nullptr ? mActor->getOrientation().toEulerAngles().y : 0.0f; }

float ActorEditable::GetRoll() { return mActor != nullptr ? mActor->getOrientation().toEulerAngles().z : 0.0f; }

void ActorEditable::SetScale(float x, float y, float z)
{
    if (mActor != nullptr)
        mActor->SetScale(Vector3(x, y, z));
}

Vector3 ActorEditable::GetScale() { return mActor != nullptr ? mActor->getScale() : Vector3(0.0f, 0.0f, 0.0f); }

void ActorEditable::SetAlpha(float alpha)
{
    if (mActor == nullptr)
        return;
    // The argument goes to the actor alone; the template's Alpha, which other actors of the file
    // share, becomes 1.
    if (ActorTemplateData* data = mActor->GetTemplateData())
        data->Alpha = 1.0f;
    mActor->SetAlpha(alpha, {});
}

float ActorEditable::GetAlpha() { return mActor != nullptr ? mActor->m_fAlpha : 0.0f; }

bool ActorEditable::SetOriginalScale(float x, float y, float z)
{
    ActorTemplateData* data = mActor != nullptr ? mActor->GetTemplateData() : nullptr;
    if (data == nullptr)
        return false;
    data->Originalscale = Vector3(x, y, z);
    mActor->MarkScaleDirty();
    return true;
}

// Looks the body part up by id in both maps and leaves the element to findElement. Either side may
// be missing: a part that is not loaded still has its template element edited. Id 0 stands for
// failure in this class and finds nothing.
template <typename List, typename Record, typename Element, typename Visit>
bool ActorEditable::modifyElement(std::uint32_t bodyPartId, std::uint32_t id, List BodyPartInfo::*live,
                                  std::vector<std::unique_ptr<Element>> TemplateBodyPart::*elements,
                                  Element* Record::*templateOf, bool (*counts)(const Record&), const Visit& visit)
{
    if (bodyPartId == 0 || id == 0)
        return false;
    const auto loaded = mBodyParts.find(bodyPartId);
    TemplateBodyPart* part = FindTemplateBodyPart(bodyPartId);
    return findElement(loaded != mBodyParts.end() ? &((*loaded->second).*live) : nullptr,
                       part != nullptr ? &((*part).*elements) : nullptr, id, templateOf, counts, visit);
}

bool ActorEditable::ModifyMesh(std::uint32_t bodyPartId, std::uint32_t meshId, const MeshVisit& visit)
{
    return modifyElement(bodyPartId, meshId, &BodyPartInfo::staticMeshes, &TemplateBodyPart::StaticMeshes,
                         &ActorObject::Static_Mesh::templateMesh,
                         +[](const ActorObject::Static_Mesh& r) { return r.entity != nullptr && r.node != nullptr; },
                         visit);
}

bool ActorEditable::ModifySkin(std::uint32_t bodyPartId, std::uint32_t skinId, const SkinVisit& visit)
{
    // Each skin record counts as loaded, even without an entity, so skin visitors must check the
    // entity themselves; mesh visitors need not.
    return modifyElement(bodyPartId, skinId, &BodyPartInfo::skins, &TemplateBodyPart::Skins,
                         &ActorObject::Skin_Mesh::templateSkin, +[](const ActorObject::Skin_Mesh&) { return true; },
                         visit);
}

bool ActorEditable::ModifyEffect(std::uint32_t bodyPartId, std::uint32_t effectId, const EffectVisit& visit)
{
    return modifyElement(bodyPartId, effectId, &BodyPartInfo::effects, &TemplateBodyPart::Effects,
                         &ActorObject::Equip_Effect::templateEffect,
                         +[](const ActorObject::Equip_Effect& r) { return r.effect != nullptr && r.node != nullptr; },
                         visit);
}

// The gizmo is shared, so it is detached whichever editor made it. This editor's target falls back
// to the actor's root node, where the next SetGizmoMode binds.
void ActorEditable::forgetMeshNode(SceneNode* node)
{
    if (node == nullptr)
        return;
    if (GizmoTransformBase2* gizmo = shared().gizmo; gizmo != nullptr && gizmo->getNode() == node)
        gizmo->setNode(nullptr);
    if (mGizmoTarget == node)
        mGizmoTarget = mActor != nullptr ? mActor->getSceneNode() : nullptr;
}

void ActorEditable::forgetBodyPartNodes(const BodyPartInfo& part)
{
    // Skins have no node of their own, so meshes and effects cover the part.
    for (const ActorObject::Static_Mesh& mesh : part.staticMeshes)
        forgetMeshNode(mesh.node);
    for (const ActorObject::Equip_Effect& effect : part.effects)
        forgetMeshNode(effect.node);
}

// Works without a gizmo as well: the target is remembered, and a later SetGizmoMode binds its
// gizmo there.
void ActorEditable::attachGizmoTo(SceneNode* node)
{
    if (const std::shared_ptr<GizmoInput>& input = shared().gizmoInput)
        input->attachNode(node, true, true);
    mGizmoTarget = node;
}

bool ActorEditable::HighlightMesh(std::uint32_t bodyPartId, std::uint32_t meshId, bool on)
{
    return ModifyMesh(bodyPartId, meshId, [this, on](ActorObject::Static_Mesh* record, ActorTemplateData::StaticMesh&) {
        if (record == nullptr)
            return;
        record->entity->setEdge(on, kHighlightEdge);
        // Runs for on and off alike, so removing an outline also moves the gizmo to that mesh.
        attachGizmoTo(record->node);
    });
}

bool ActorEditable::HighlightSkin(std::uint32_t bodyPartId, std::uint32_t skinId, bool on)
{
    // A skin has no node of its own: the gizmo's target stays.
    return ModifySkin(bodyPartId, skinId, [on](ActorObject::Skin_Mesh* record, ActorTemplateData::Skin&) {
        if (record != nullptr && record->entity != nullptr)
            record->entity->setEdge(on, kHighlightEdge);
    });
}

void ActorEditable::ClearHighlights()
{
    for (const auto& [id, part] : mBodyParts)
        forEachElementEntity(*part, [](bool, std::size_t, ModelEntity* entity) {
            if (entity != nullptr)
                entity->setEdge(false, kPlainEdge);
        });
}

ActorEditable::TemplateBodyPart* ActorEditable::FindTemplateBodyPart(std::uint32_t id) const
{
    const auto found = mTemplateBodyParts.find(id);
    return found != mTemplateBodyParts.end() ? found->second : nullptr;
}

ActorTemplateData::Skill* ActorEditable::FindSkill(const String& name) const
{
    const ActorTemplateData* data = mActor != nullptr ? mActor->GetTemplateData() : nullptr;
    if (data == nullptr)
        return nullptr;
    const auto found = data->Skills.find(name);
    return found != data->Skills.end() ? found->second.get() : nullptr;
}

String ActorEditable::BodyPartKey(const TemplateBodyPart& part)
{
    return ActorTemplateData::BodyPartKey(part.MasterName, part.SlaveName, part.Lod);
}

// Angles are in degrees; 0.01745329 is pi / 180, and the 0.5 gives the half angles a quaternion
// needs. The result is ordered w, x, y, z and turns by roll about z first, then pitch about x,
// then yaw about y. A pitch of 90 alone gives 0.7071, 0.7071, 0, 0, and three zeros give the
// identity 1, 0, 0, 0.
Quaternion ActorEditable::EulerToQuaternion(float pitch, float yaw, float roll)
{
    const float p = pitch * 0.01745329f * 0.5f, y = yaw * 0.01745329f * 0.5f, r = roll * 0.01745329f * 0.5f;
    const float cp = std::cos(p), sp = std::sin(p), cy = std::cos(y), sy = std::sin(y), cr = std::cos(r),
                sr = std::sin(r);
    return {cp * cy * cr + sp * sy * sr, sp * cy * cr + cp * sy * sr, cp * sy * cr - sp * cy * sr,
            cp * cy * sr - sp * sy * cr};
}

// The actor's per-frame callback. A re-read template is taken first, so that the overlay updates
// below work on the new bones.
void ActorEditable::OnActorUpdate(std::uint32_t elapsedMs)
{
    // The actor updates only once prepared: its new body parts are worn by now.
    if (mTemplateReread)
        takeRereadTemplate();
    if (mPhysicsWorld != nullptr)
        mPhysicsWorld->Update(elapsedMs);
    UpdateSkeleton();
    UpdateBindPartLines();
    if (FontCNRenderManager* labels = FontCNRenderManager::Instance())
        labels->render();
    // The manager draws every live scene actor itself, so the actor is not rendered here; the
    // gizmo this editor shows is drawn with the frame.
    SharedState& state = shared();
    // With several editors each gets its own callback, so the owner check keeps the shared gizmo
    // from being drawn more than once a frame. Milliseconds become seconds: 16 gives 0.016.
    if (state.gizmoOwner == this && state.gizmo != nullptr)
        state.gizmo->render(static_cast<float>(elapsedMs) * 0.001f);
}

void ActorEditable::destroyCurrentGizmo()
{
    SharedState& state = shared();
    delete state.gizmo;
    state.gizmo = nullptr;
    state.gizmoOwner = nullptr;
    // The handler is given null as well, or it would go on naming the deleted gizmo.
    if (state.gizmoInput)
        state.gizmoInput->setGizmo(nullptr);
}

// Replaces the shared gizmo, whichever editor made it: 1 moves, 2 rotates, 3 scales, and any other
// mode leaves none. Without an actor the old gizmo still goes, but the mode is not stored.
void ActorEditable::SetGizmoMode(std::uint32_t mode)
{
    SharedState& state = shared();
    if (state.gizmo != nullptr)
        destroyCurrentGizmo();
    if (mActor == nullptr)
        return;
    mGizmoMode = mode;
    switch (mode)
    {
    case 1:
        state.gizmo = GizmoTransformMove2::create();
        break;
    case 2:
        state.gizmo = GizmoTransformRotate2::create();
        mActor->SetOrientation(mActor->getOrientation());
        break;
    case 3:
        state.gizmo = GizmoTransformScale2::create();
        break;
    default:
        break;
    }
    // A drag moves the gizmo only: its callbacks stay empty.
    if (state.gizmo != nullptr)
    {
        state.gizmoOwner = this;
        // A static setting for all gizmos, so the lambda captures no editor. Without a TessManager
        // the renderable is left out.
        GizmoTransformBase2::setRenderQueue([](GizmoTransformRenderable2* renderable) {
            if (TessManager* tess = TessManager::Instance())
                tess->addTransparentGizmoRenderable(renderable);
        });
    }
    if (state.gizmoInput)
        state.gizmoInput->setGizmo(state.gizmo);
    if (state.gizmo == nullptr)
        return;
    SceneNode* root = mActor->getSceneNode();
    // The root node's transform is brought up to date before the gizmo is bound to it.
    if (mGizmoTarget == root)
        mActor->UpdateTransform();
    if (mGizmoTarget != nullptr && state.gizmoInput)
    {
        // Both flags are true for an element's node, as in attachGizmoTo, and false for the
        // actor's root.
        const bool element = mGizmoTarget != root;
        state.gizmoInput->attachNode(mGizmoTarget, element, element);
    }
    state.gizmo->resetOrientation();
}

void ActorEditable::playSkill(const char* name, float speed)
{
    if (mActor == nullptr)
        return;
    SkillPlayInfo info;
    info.SkillName = name;
    info.Speed = speed;
    mActor->PlaySkill(info);
}
}
