#pragma once

#include "engine/actor/ActorTemplateRecords.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/util/StringUtil.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace rapidxml
{
template <class Ch>
class xml_node;
template <class Ch>
class xml_document;
}

namespace ZEPH
{
class ActorTemplateDataManager;
class Skeleton;

// One actor template file in memory: the values and records of the file, and the merged view
// that actors use, which also holds what the template takes over from its sub-actor templates
// and inherits from its parent template. For one key or skill name a sub-actor's record wins
// over the file's, and the file's over the parent's.
//
// The file is XML (".actor"); its first element is the template, whatever its name:
//   attributes  name, template (parent file), templateType ("all", anything else is "gun"),
//               Originalscale, Skeleton, AttackScale, SelectedRingSize, TextHeight, IsShowShadow,
//               WoundBone, WoundAngle, SoundName1..5, SoundFileNum, Volume, MinDistance,
//               MaxDistance, IntervalTime, Alpha, UpperRootBone, UpperRootParentBone,
//               ThreadPriority
//   BodyParts   BodyPart elements (SlaveName, MasterName, LodName, DefaultUse, EdgeColor,
//               ColorParams) holding Skin (attributes), Effect and StaticMesh elements (one child
//               element a value, its "value" attribute the text)
//   Skills      Skill elements (Name, EnableWound, UserDefineTime, TextMode) holding one element
//               a timed event: Animation, Effect, AttackEvent, CameraShake, ActorScale, Sound,
//               ColorChange, SlowDown, HitFly, SkillBreak, CameraPush, ActorScaleChange,
//               CameraAnim, ChangeDark
//   Anims       Anim elements, each Name attribute an animation
//   SubActors   any elements, each one's first attribute a sub-actor file
// Names are case-sensitive; unknown elements and attributes are ignored; of repeated attributes
// the last wins, of repeated body-part keys, skill names and animation names the first.
class ActorTemplateData
{
public:
    using BodyPart = ActorTemplateRecords::BodyPart;
    using Skin = ActorTemplateRecords::Skin;
    using StaticMesh = ActorTemplateRecords::StaticMesh;
    using ActorEffect = ActorTemplateRecords::ActorEffect;
    using Extension = ActorTemplateRecords::Extension;
    using Skill = ActorTemplateRecords::Skill;
    using AnimationInfo = ActorTemplateRecords::AnimationInfo;
    using AttackEvent = ActorTemplateRecords::AttackEvent;
    using CameraShake = ActorTemplateRecords::CameraShake;
    using ActorScale = ActorTemplateRecords::ActorScale;
    using Sound = ActorTemplateRecords::Sound;
    using ColorChange = ActorTemplateRecords::ColorChange;
    using SlowDown = ActorTemplateRecords::SlowDown;
    using HitFly = ActorTemplateRecords::HitFly;
    using SkillBreak = ActorTemplateRecords::SkillBreak;
    using CameraPush = ActorTemplateRecords::CameraPush;
    using ActorScaleChange = ActorTemplateRecords::ActorScaleChange;
    using CameraAnim = ActorTemplateRecords::CameraAnim;
    using ChangeDark = ActorTemplateRecords::ChangeDark;
    using BodyPartMap = ActorTemplateRecords::BodyPartMap;
    using SkillMap = ActorTemplateRecords::SkillMap;
    using AnimList = ActorTemplateRecords::AnimList;
    using XmlNode = rapidxml::xml_node<char>;

    ActorTemplateData();
    ~ActorTemplateData();
    ActorTemplateData(const ActorTemplateData&) = delete;
    ActorTemplateData& operator=(const ActorTemplateData&) = delete;

    // Reads, parses and merges the file; every failure is logged, leaves the template cleared
    // and answers false. Holds LoadMutex throughout.
    bool LoadActorFile(const String& fileName);
    // The file it was loaded from.
    const String& GetFileName() const { return m_strFileName; }
    // Empties the template under LoadMutex; the chains, the skeleton, the shadow switch, Alpha,
    // the template type, the root bone position, the upper-body bones and the thread priority
    // stay.
    void Clear();

    // The skin meshes (the list emptied first) and the static mesh files (appended to) of the
    // merged body part of that master, slave and level of detail.
    void GetBodyPartMeshNames(const String& masterName, const String& slaveName, std::int32_t lod,
                              StringVector& skinMeshNames, StringVector& staticMeshFiles) const;

    // MasterName, ".", SlaveName, "." and the decimal level of detail: the key of the body-part maps.
    static String BodyPartKey(const String& masterName, const String& slaveName, std::int32_t lod);
    // RootBoneName and RootBonePosition from the skeleton's first bone when that one has no
    // parent; otherwise the name is empty and the position stays. A null skeleton has no bones.
    void InitRootBone(const ZEPH::Skeleton* skeleton);

    // The shared number of body-part, skin, static-mesh and effect records: 1 for the first.
    static std::int32_t NextRecordId();

    // Parses the zero-terminated text in place; false for a malformed document, or one nested
    // deeper than MaxElementDepth, which the recursive parser would meet with a stack overflow.
    static constexpr std::size_t MaxElementDepth = 256;
    static bool ParseDocument(rapidxml::xml_document<char>& document, char* text);

    // The readers. ParseRoot reads the root element into the own maps (and clears what it read
    // when it fails); the caller holds LoadMutex or owns the template alone. With an extension
    // the others fill its maps instead of the own ones.
    bool ParseRoot(const XmlNode* root);
    bool ParseBodyParts(const XmlNode* element, Extension* extension = nullptr);
    bool ParseAnims(const XmlNode* element, Extension* extension = nullptr);
    bool ParseSkills(const XmlNode* element, Extension* extension = nullptr);
    // Null when the element has no child element.
    static std::unique_ptr<ActorEffect> ParseEffect(const XmlNode* element);
    static std::unique_ptr<StaticMesh> ParseStaticMesh(const XmlNode* element);
    void AddSubActorFile(const String& fileName) { SubActorFiles.push_back(fileName); }

    // Steps of the load.
    bool LoadSubActors();
    bool LoadParentTemplate();
    void ResolveBodyPartLods();

    bool IsShowShadow = true;
    float AttackScale = 1.0f;
    float SelectedRingSize = 1.0f;
    float TextHeight = 0.0f;
    float WoundAngle = 25.0f;
    float Alpha = 1.0f;
    Vector3 Originalscale{1.0f, 1.0f, 1.0f};
    Vector3 RootBonePosition{0.0f, 0.0f, 0.0f};
    // Its record type is ActorTemplateRecords::SoundSet: a member cannot share a name with a type.
    ActorTemplateRecords::SoundSet SoundSet;
    String Name;
    String ParentTemplate;
    String TemplateType = "gun";
    StringVector SubActorFiles;
    // The Name values of the templates through which this one was reached as a parent, or as a
    // sub-actor; they survive Clear.
    StringVector ParentChain;
    StringVector SubActorChain;
    String RootBoneName;
    String Skeleton;
    bool HasSkeleton = false;
    String WoundBone;
    SkillMap Skills;
    SkillMap OwnSkills;
    BodyPartMap BodyParts;
    BodyPartMap OwnBodyParts;
    AnimList Anims;
    AnimList OwnAnims;
    std::map<String, std::unique_ptr<Extension>> Extensions;
    String UpperRootBone = "b_spine";
    String UpperRootParentBone = "b_pelvis";
    std::int32_t ThreadPriority = 1;
    // The upper and the lower body play separate channels: a skill with a channel of its own
    // never takes over the whole body. No file attribute sets it yet.
    bool SeparateUpperLower = false;
    std::atomic<bool> IsLoaded{false};
    std::mutex LoadMutex;

private:
    bool loadHoldingLock(const String& fileName);
    bool parseAndMerge(const String& fileName, std::unique_ptr<char[]> text);
    void clearHoldingLock();
    void readRootAttributes(const XmlNode* root);
    void readBodyPart(const XmlNode* element, BodyPartMap& target);
    // A cached template the manager hands out for merging, loaded first when it is not yet;
    // null when it cannot be had. Called under the manager's lock.
    ActorTemplateData* dependencyFor(ActorTemplateDataManager& manager, const String& fileName, bool asParent,
                                     const StringVector& nameChain);
    bool reachedThroughFile(const String& fileName) const;

    // The file this template was last loaded from, and the files through which the load that
    // made it was reached, parent or sub-actor alike: a file on it is refused as a dependency,
    // whatever the templates are named.
    String m_strFileName;
    StringVector m_fileChain;
    static std::atomic<std::int32_t> s_nRecordCounter;
};
}
