// The readers of the root element, the body parts, the animation names and the sub-actor files
// of an actor template document (the format is described in ActorTemplateData.h).
#include "engine/actor/ActorNameIndex.h"
#include "engine/actor/ActorTemplateData.h"
#include "engine/actor/ActorTemplateValues.h"

#include <new>

namespace ZEPH::ActorTemplateValues
{
namespace
{
// The surface values that skins (as attributes) and static meshes (as value elements) share,
// but for LocalAlpha, DiscardAlpha and UseSky, which a static mesh reads from its own attributes.
bool readLookValue(ActorTemplateRecords::MeshLook& look, std::string_view name, const XmlAttribute* a)
{
    // The names are tried in turn and the chain stops at the first match, so one call fills one
    // member at most. A false result means the name is none of these, which lets a caller join
    // this reader to others with ||.
    return readIf(name, "MtlName", a, look.MtlName) || readIf(name, "UseBloom", a, look.UseBloom) ||
           readIf(name, "LocalBrightnessScale", a, look.LocalBrightnessScale) ||
           readIf(name, "UseTransparentNearestSlice", a, look.UseTransparentNearestSlice) ||
           readIf(name, "OverlayColor", a, look.OverlayColor) ||
           readIf(name, "UseOverlayColorReplaceMode", a, look.UseOverlayColorReplaceMode) ||
           readIf(name, "SpecularColor", a, look.SpecularColor) || readIf(name, "SpecularCoef", a, look.SpecularCoef) ||
           readIf(name, "UseReflect", a, look.UseReflect) || readIf(name, "ReflectTexture", a, look.ReflectTexture) ||
           readIf(name, "ReflectScale", a, look.ReflectScale) ||
           readIf(name, "ReflectMaskTexture", a, look.ReflectMaskTexture) || readIf(name, "UseEdge", a, look.UseEdge) ||
           readIf(name, "EdgeColor", a, look.EdgeColor) || readIf(name, "UseOriginalcolor", a, look.UseOriginalcolor) ||
           readIf(name, "UseAO", a, look.UseAO) || readIf(name, "AO_TextureName", a, look.AO_TextureName) ||
           readIf(name, "AO_UVFileName", a, look.AO_UVFileName);
}

// Kept apart from readLookValue so that a static mesh takes these three from its element's
// attributes alone: a LocalAlpha child element with value 0.5 matches nothing in
// readStaticMeshValue and leaves the member at 1.
bool readOwnAlphaAttribute(ActorTemplateRecords::MeshLook& look, std::string_view name, const XmlAttribute* a)
{
    return readIf(name, "LocalAlpha", a, look.LocalAlpha) || readIf(name, "DiscardAlpha", a, look.DiscardAlpha) ||
           readIf(name, "UseSky", a, look.UseSky);
}

void readSkinAttribute(ActorTemplateData::Skin& skin, std::string_view name, const XmlAttribute* a)
{
    // The || only ends the search at the first match; its final result is dropped, so an attribute
    // with an unknown name is passed over without an error.
    readIf(name, "MeshName", a, skin.MeshName) || readIf(name, "ChangeColor", a, skin.ChangeColor) ||
        readIf(name, "UVSpeed", a, skin.UVSpeed) || readOwnAlphaAttribute(skin, name, a) ||
        readLookValue(skin, name, a);
}

// The placement values that effects and static meshes share.
template <typename Record>
bool readPlacementValue(Record& record, std::string_view name, const XmlAttribute* a)
{
    // convert returns nothing, so the comma operator supplies the true that ends the caller's
    // chain. Each axis is a value of its own: a record with only Position_Y at 1.5 ends up with
    // (0, 1.5, 0).
    if (sameName(name, "Position_X"))
        return convert(a, record.Position.x), true;
    if (sameName(name, "Position_Y"))
        return convert(a, record.Position.y), true;
    if (sameName(name, "Position_Z"))
        return convert(a, record.Position.z), true;
    // The file writes yaw, pitch, roll and scale in lower case, unlike the members they fill.
    return readIf(name, "FileName", a, record.FileName) || readIf(name, "SocketName", a, record.SocketName) ||
           readIf(name, "yaw", a, record.Yaw) || readIf(name, "pitch", a, record.Pitch) ||
           readIf(name, "roll", a, record.Roll) || readIf(name, "scale", a, record.Scale);
}

void readEffectValue(ActorTemplateData::ActorEffect& effect, std::string_view name, const XmlAttribute* a)
{
    // Placement names come first, then those only an effect has. BeginTime and Times are stored as
    // written here; readBodyPart overwrites both afterwards for the effects of a body part.
    readPlacementValue(effect, name, a) || readIf(name, "BeginTime", a, effect.BeginTime) ||
        readIf(name, "Times", a, effect.Times) || readIf(name, "TimeScale", a, effect.TimeScale) ||
        readIf(name, "Alpha", a, effect.Alpha) || readIf(name, "CycleTime", a, effect.CycleTime) ||
        readIf(name, "FollowActor", a, effect.FollowActor) || readIf(name, "Persist", a, effect.Persist) ||
        readIf(name, "isSlowdownValuable", a, effect.isSlowdownValuable);
}

void readStaticMeshValue(ActorTemplateData::StaticMesh& mesh, std::string_view name, const XmlAttribute* a)
{
    // AO_SpecialUVNum never gets this far, as ParseStaticMesh handles that element itself.
    readPlacementValue(mesh, name, a) || readLookValue(mesh, name, a);
}
}
}

// The value helpers are brought in per body: a using-directive at namespace scope would reach
// the other sources of the unity batch.
namespace ZEPH
{
std::unique_ptr<ActorTemplateData::ActorEffect> ActorTemplateData::ParseEffect(const XmlNode* element)
{
    using namespace ActorTemplateValues;
    // Only child elements count: an element with nothing but attributes or text gives null, and no
    // record id is drawn for it. One child is enough for a record, even if the child has no value
    // attribute, and the record then keeps its defaults.
    if (firstChildElement(element) == nullptr)
        return nullptr;
    auto effect = std::make_unique<ActorEffect>();
    effect->Id = NextRecordId();
    // Values are applied in document order into the same members, so when a name is repeated the
    // last one stands.
    forEachValueElement(element, [&](std::string_view name, const XmlAttribute* value, const XmlNode*) {
        readEffectValue(*effect, name, value);
    });
    return effect;
}

std::unique_ptr<ActorTemplateData::StaticMesh> ActorTemplateData::ParseStaticMesh(const XmlNode* element)
{
    using namespace ActorTemplateValues;
    if (firstChildElement(element) == nullptr)
        return nullptr;
    auto mesh = std::make_unique<StaticMesh>();
    mesh->Id = NextRecordId();
    // The loop is written out instead of using forEachValueElement because that helper skips a
    // child without a value attribute, while AO_SpecialUVNum has to be entered for its own
    // children even then.
    for (const XmlNode* child = firstChildElement(element); child != nullptr; child = nextSiblingElement(child))
    {
        const std::string_view name = nameOf(child);
        const XmlAttribute* value = valueAttribute(child);
        if (!sameName(name, "AO_SpecialUVNum"))
        {
            if (value != nullptr)
                readStaticMeshValue(*mesh, name, value);
            continue;
        }
        // The count as written; each child of it that has a value is one UV pair.
        if (value != nullptr)
            convert(value, mesh->AO_SpecialUVNum);
        // The children's names are not looked at. A text of "0.5,0.25" appends (0.5, 0.25); one
        // that does not split into exactly two fields, such as "0.5", still appends a pair, (0,
        // 0), so later pairs keep their positions. A second AO_SpecialUVNum element adds to the
        // same list.
        for (const XmlNode* uv = firstChildElement(child); uv != nullptr; uv = nextSiblingElement(uv))
        {
            if (const XmlAttribute* uvValue = valueAttribute(uv))
                convert(uvValue, mesh->AO_SpecialUVs.emplace_back());
        }
    }
    return mesh;
}

void ActorTemplateData::readBodyPart(const XmlNode* element, BodyPartMap& target)
{
    using namespace ActorTemplateValues;
    auto part = std::make_shared<BodyPart>();
    // Drawn before the part is checked, so a part that is rejected or turns out to be a duplicate
    // uses a call as well. Ids can't be taken as a gapless count of the stored parts.
    part->Id = NextRecordId();
    // All attributes are read before anything is decided, because the map key is built from three
    // of them and they may come in any order.
    forEachAttribute(element, [&](std::string_view name, const XmlAttribute* a) {
        readIf(name, "SlaveName", a, part->SlaveName) || readIf(name, "MasterName", a, part->MasterName) ||
            readIf(name, "LodName", a, part->Lod) || readIf(name, "DefaultUse", a, part->DefaultUse) ||
            readIf(name, "EdgeColor", a, part->EdgeColor) || readIf(name, "ColorParams", a, part->ColorParams);
    });
    // Both names are required. A missing LodName keeps level 0 and a text that is no number
    // converts to 0, so both pass; "2" drops the whole part, children included.
    if (part->SlaveName.empty() || part->MasterName.empty() || (part->Lod != 0 && part->Lod != 1))
        return;
    // The first body part of a key wins; a later one is dropped unread.
    if (!target.try_emplace(BodyPartKey(part->MasterName, part->SlaveName, part->Lod), part).second)
        return;
    // The map already shares ownership of the part, so the children are filled into the stored
    // record through the same pointer. If memory runs out midway, the part stays in the map with
    // what it had so far.
    for (const XmlNode* child = firstChildElement(element); child != nullptr; child = nextSiblingElement(child))
    {
        const std::string_view name = nameOf(child);
        if (sameName(name, "Skin"))
        {
            // A skin is described by attributes alone, so unlike effects and static meshes it has
            // no empty case: a bare Skin element still adds a record with default values. The
            // reference stays valid because nothing else is appended to Skins while the attributes
            // are read.
            auto& skin = part->Skins.emplace_back(std::make_unique<Skin>());
            skin->Id = NextRecordId();
            forEachAttribute(child, [&](std::string_view attribute, const XmlAttribute* a) {
                readSkinAttribute(*skin, attribute, a);
            });
        }
        else if (sameName(name, "Effect"))
        {
            // ParseEffect returns null for an element without child elements; skipping it keeps
            // null pointers out of Effects.
            std::unique_ptr<ActorEffect> effect = ParseEffect(child);
            if (effect == nullptr)
                continue;
            // A body part's effect plays from the start, without end, whatever the file says.
            effect->BeginTime = 0.0f;
            effect->Times = -1;
            part->Effects.push_back(std::move(effect));
        }
        else if (sameName(name, "StaticMesh"))
        {
            std::unique_ptr<StaticMesh> mesh = ParseStaticMesh(child);
            if (mesh == nullptr)
                continue;
            // Runs after the null check, so a StaticMesh element that has these attributes but no
            // child elements is still dropped.
            forEachAttribute(child, [&](std::string_view attribute, const XmlAttribute* a) {
                readOwnAlphaAttribute(*mesh, attribute, a);
            });
            part->StaticMeshes.push_back(std::move(mesh));
        }
    }
}

bool ActorTemplateData::ParseBodyParts(const XmlNode* element, Extension* extension)
{
    using namespace ActorTemplateValues;
    try
    {
        // The destination is chosen once per call: the caller's extension if there is one,
        // otherwise the template's own map. Parts already in that map count for the first-wins
        // rule in readBodyPart.
        BodyPartMap& target = extension != nullptr ? extension->BodyParts : OwnBodyParts;
        for (const XmlNode* child = firstChildElement(element); child != nullptr; child = nextSiblingElement(child))
        {
            if (sameName(nameOf(child), "BodyPart"))
                readBodyPart(child, target);
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        // Nothing is rolled back here; parts stored before the failure stay in the target. For the
        // template's own map, ParseRoot does the clearing when it sees false.
        return false;
    }
}

bool ActorTemplateData::ParseAnims(const XmlNode* element, Extension* extension)
{
    using namespace ActorTemplateValues;
    try
    {
        AnimList& target = extension != nullptr ? extension->Anims : OwnAnims;
        // The index is built over the target list once, ahead of the loop, and every name goes in
        // through it rather than by a direct push onto the list.
        ActorNameIndex<AnimList> names(target);
        for (const XmlNode* child = firstChildElement(element); child != nullptr; child = nextSiblingElement(child))
        {
            if (!sameName(nameOf(child), "Anim"))
                continue;
            forEachAttribute(child, [&](std::string_view name, const XmlAttribute* a) {
                if (!sameName(name, "Name"))
                    return;
                names.appendMissing(textOf(a));
            });
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

void ActorTemplateData::readRootAttributes(const XmlNode* root)
{
    using namespace ActorTemplateValues;
    forEachAttribute(root, [&](std::string_view name, const XmlAttribute* a) {
        if (sameName(name, "templateType"))
        {
            // Any text other than "all", an empty one included, selects "gun". Without the
            // attribute, TemplateType is left as it was.
            TemplateType = sameName(std::string_view(a->value(), a->value_size()), "all") ? "all" : "gun";
            return;
        }
        if (sameName(name, "Skeleton"))
        {
            convert(a, Skeleton);
            // The flag follows the text, not the presence of the attribute: Skeleton="" leaves it
            // false. This is why Skeleton is handled outside the readIf chain below.
            HasSkeleton = !Skeleton.empty();
            return;
        }
        readIf(name, "name", a, Name) || readIf(name, "template", a, ParentTemplate) ||
            readIf(name, "Originalscale", a, Originalscale) || readIf(name, "AttackScale", a, AttackScale) ||
            readIf(name, "SelectedRingSize", a, SelectedRingSize) || readIf(name, "TextHeight", a, TextHeight) ||
            readIf(name, "IsShowShadow", a, IsShowShadow) || readIf(name, "WoundBone", a, WoundBone) ||
            readIf(name, "WoundAngle", a, WoundAngle) || readIf(name, "SoundName1", a, SoundSet.SoundName1) ||
            readIf(name, "SoundName2", a, SoundSet.SoundName2) || readIf(name, "SoundName3", a, SoundSet.SoundName3) ||
            readIf(name, "SoundName4", a, SoundSet.SoundName4) || readIf(name, "SoundName5", a, SoundSet.SoundName5) ||
            readIf(name, "SoundFileNum", a, SoundSet.SoundFileNum) || readIf(name, "Volume", a, SoundSet.Volume) ||
            readIf(name, "MinDistance", a, SoundSet.MinDistance) ||
            readIf(name, "MaxDistance", a, SoundSet.MaxDistance) ||
            readIf(name, "IntervalTime", a, SoundSet.IntervalTime) || readIf(name, "Alpha", a, Alpha) ||
            readIf(name, "UpperRootBone", a, UpperRootBone) ||
            readIf(name, "UpperRootParentBone", a, UpperRootParentBone) ||
            readIf(name, "ThreadPriority", a, ThreadPriority);
    });
}

bool ActorTemplateData::ParseRoot(const XmlNode* root)
{
    using namespace ActorTemplateValues;
    bool parsed = true;
    try
    {
        readRootAttributes(root);
        // Testing parsed in the condition stops the walk at the first section that fails. Sections
        // may come in any order and may repeat; a second BodyParts element adds to the same map.
        for (const XmlNode* child = firstChildElement(root); parsed && child != nullptr;
             child = nextSiblingElement(child))
        {
            const std::string_view name = nameOf(child);
            if (sameName(name, "BodyParts"))
                parsed = ParseBodyParts(child);
            else if (sameName(name, "Skills"))
                parsed = ParseSkills(child);
            else if (sameName(name, "Anims"))
                parsed = ParseAnims(child);
            else if (sameName(name, "SubActors"))
            {
                // Whatever the child's and its first attribute's names; a child without one is
                // ignored.
                for (const XmlNode* sub = firstChildElement(child); sub != nullptr; sub = nextSiblingElement(sub))
                {
                    // Only the first attribute is used; further ones on the same child are
                    // ignored.
                    if (const XmlAttribute* file = sub->first_attribute())
                        AddSubActorFile(textOf(file));
                }
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        // The section readers called above for body parts and animations turn their own allocation
        // failures into false, so this handler mainly serves the root attributes and the sub-actor
        // files.
        parsed = false;
    }
    // Both kinds of failure, a section returning false and an exception caught here, meet at this
    // point, so the clearing is done in one place before false is returned.
    if (!parsed)
        clearHoldingLock();
    return parsed;
}
}
