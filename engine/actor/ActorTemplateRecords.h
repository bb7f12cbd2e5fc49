#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// The records an actor template file fills. Members are spelled as the file spells the
// attribute or value element that fills them; the defaults are those a file that leaves the
// value out gets. Times are seconds unless a member says milliseconds.
namespace ZEPH::ActorTemplateRecords
{
// The surface values that skins and static meshes share.
struct MeshLook
{
    // Empty: the mesh's own material.
    String MtlName;
    float LocalAlpha = 1.0f;
    float DiscardAlpha = 0.0f;
    bool UseSky = false;
    bool UseBloom = false;
    float LocalBrightnessScale = 1.0f;
    bool UseTransparentNearestSlice = false;
    Color OverlayColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool UseOverlayColorReplaceMode = false;
    Color SpecularColor{1.0f, 1.0f, 1.0f, 1.0f};
    float SpecularCoef = 0.15f;
    bool UseReflect = false;
    String ReflectTexture;
    float ReflectScale = 1.0f;
    String ReflectMaskTexture;
    bool UseEdge = false;
    Color EdgeColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool UseOriginalcolor = false;
    bool UseAO = false;
    String AO_TextureName;
    String AO_UVFileName;
    // Set by a static mesh's file only, stored as written: not compared with the number of UVs.
    std::int32_t AO_SpecialUVNum = 0;
    std::vector<Vector2> AO_SpecialUVs;
};

struct Skin : MeshLook
{
    std::int32_t Id = 0;
    String MeshName;
    Color ChangeColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector2 UVSpeed{0.0f, 0.0f};
};

// LocalAlpha, DiscardAlpha and UseSky come from the StaticMesh element's own attributes.
struct StaticMesh : MeshLook
{
    std::int32_t Id = 0;
    String FileName;
    String SocketName;
    Vector3 Position{0.0f, 0.0f, 0.0f};
    // Degrees.
    float Yaw = 0.0f;
    float Pitch = 0.0f;
    float Roll = 0.0f;
    float Scale = 1.0f;
};

struct ActorEffect
{
    std::int32_t Id = 0;
    String FileName;
    // The bone or attachment point that carries the effect.
    String SocketName;
    float BeginTime = 0.0f;
    // -1: endless.
    std::int32_t Times = 1;
    Vector3 Position{0.0f, 0.0f, 0.0f};
    // Degrees.
    float Yaw = 0.0f;
    float Pitch = 0.0f;
    float Roll = 0.0f;
    float Scale = 1.0f;
    float TimeScale = 1.0f;
    float Alpha = 1.0f;
    float CycleTime = -1.0f;
    bool FollowActor = true;
    bool Persist = false;
    bool isSlowdownValuable = true;
    // Not in the file: the skill system limits upper-body plays with them.
    bool PlayLimited = false;
    float PlayLimit = 1.0f;
};

struct BodyPart
{
    std::int32_t Id = 0;
    String SlaveName;
    // The slot the part fills, such as gun.
    String MasterName;
    // 0 or 1, from LodName.
    std::int32_t Lod = 0;
    bool DefaultUse = false;
    Color EdgeColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 ColorParams{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<std::unique_ptr<Skin>> Skins;
    std::vector<std::unique_ptr<StaticMesh>> StaticMeshes;
    std::vector<std::unique_ptr<ActorEffect>> Effects;
    // Set when the load has looked for the part's other level of detail.
    bool LodResolved = false;
    bool HasLod1 = false;
};

struct SoundSet
{
    std::int32_t SoundFileNum = 0;
    float Volume = 0.8f;
    float MinDistance = 1.0f;
    float MaxDistance = 16.0f;
    float IntervalTime = 2.0f;
    String SoundName1;
    String SoundName2;
    String SoundName3;
    String SoundName4;
    String SoundName5;

    void reset() { *this = SoundSet(); }
};

struct ActorScaleChange
{
    float beginScale = 1.0f;
    float endScale = 1.0f;
};

struct AnimationInfo
{
    String Name;
    // Milliseconds.
    std::int32_t BeginTime = 0;
    std::int32_t Times = 1;
    // Milliseconds.
    std::int32_t Length = 0;
    String Channel;
    // Milliseconds.
    std::int32_t FadeTime = 200;
    float TimeScale = 1.0f;
    std::vector<std::int32_t> AnimBlendBones;
    // Written by the skill system at every play, not by the file.
    String PlayingSkillName;
    const ActorScaleChange* ScaleChange = nullptr;
};

struct AttackEvent
{
    float BeginTime = 0.0f;
    String FileName;
    std::int32_t Times = 1;
    float CycleTime = 1.0f;
    bool IsCallBack = true;
    bool Enabled = true;
};

struct CameraShake
{
    float ShakeScale = 0.0f;
    float BeginTime = 0.0f;
    float DurationTime = 0.0f;
    bool IsAddToAllActors = false;
    std::int32_t ShakeTimes = 1;
    // The low 16 bits of the file's int.
    std::int16_t ShakeType = 0;
    bool Enabled = true;
};

struct ActorScale
{
    float beginTime = 0.0f;
    float durationTime = 0.2f;
    float beginScale = 1.0f;
    float endScale = 1.0f;
};

struct Sound
{
    bool loop = false;
    bool isAddToAllActors = false;
    std::int32_t SoundFileNum = 1;
    float BeginTime = 0.0f;
    float Volume = 0.5f;
    float addToAllActorVolume = 0.0f;
    float ShowRate = 1.0f;
    // Sound types of the first and the second choice.
    std::int32_t Name = 0;
    std::int32_t Name2 = 0;
};

struct ColorChange
{
    float BeginTime = 0.0f;
    float SmoothTime = 0.2f;
    float DurationTime = 0.2f;
    float ResumeTime = 0.2f;
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 1.0f;
    bool Cascade = true;
};

struct SlowDown
{
    float timeScale = 0.0f;
    float beginTime = 0.0f;
    float durationTime = 0.0f;
    float equalizeTime = 0.0f;
    bool Cascade = false;
    float ShowRate = 0.4f;
    bool Enabled = true;
};

struct HitFly
{
    float beginTime = 0.0f;
    float high = 1.0f;
    float durationTime = 0.5f;
    bool Enabled = true;
};

struct SkillBreak
{
    float beginTime = 0.0f;
    bool isCallBlack = false;
    bool isFrozen = false;
    bool isHide = false;
};

struct CameraPush
{
    float beginTime = 0.0f;
    float closeTime = 0.0f;
    float durationTime = 0.0f;
    float farawayTime = 0.0f;
    float scale = 0.0f;
    bool isInversion = false;
    bool isAddToAllActors = false;
    float dirWeight = 1.0f;
    float upWeight = 0.0f;
    float rightWeight = 0.0f;
    bool Enabled = true;
};

struct CameraAnim
{
    float beginTime = 0.0f;
    String animName;
    bool isLocked = true;
    bool isLoop = false;
};

struct ChangeDark
{
    float beginTime = 0.0f;
    float darkness = 0.5f;
    float darktime = 0.3f;
    float duration = 1.0f;
    float lightness = 0.5f;
    float lighttime = 0.3f;
};

// A named, timed script of an actor; its name is its key in the skill map.
struct Skill
{
    std::vector<std::unique_ptr<ActorEffect>> Effects;
    std::vector<Sound> Sounds;
    std::vector<ColorChange> ColorChanges;
    std::vector<CameraShake> CameraShakes;
    std::vector<SlowDown> SlowDowns;
    std::vector<HitFly> HitFlys;
    std::vector<ActorScale> ActorScales;
    std::vector<SkillBreak> SkillBreaks;
    std::vector<CameraPush> CameraPushes;
    std::vector<AttackEvent> AttackEvents;
    std::map<String, AnimationInfo> Animations;
    std::vector<CameraAnim> CameraAnims;
    std::vector<ChangeDark> ChangeDarks;
    float UserDefineTime = -2.0f;
    bool EnableWound = false;
    // The low 8 bits of the file's int.
    std::uint8_t TextMode = 0;
    // The last ActorScaleChange of the skill.
    std::unique_ptr<ActorScaleChange> ScaleChange;
};

// Records are shared: a template that merged another's body part or skill keeps it alive after
// that template is unloaded or replaced.
using BodyPartMap = std::map<String, std::shared_ptr<BodyPart>>;
using SkillMap = std::map<String, std::shared_ptr<Skill>>;
using AnimList = std::vector<String>;

// What the readers can fill in place of a template's own maps.
struct Extension
{
    BodyPartMap BodyParts;
    SkillMap Skills;
    AnimList Anims;
};
}
