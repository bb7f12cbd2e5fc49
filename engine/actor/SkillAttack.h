#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class ActorObject;
class DataStream;
class EffectSystem;
class SceneNode;

// What a skill attack holds, plain values that reset and copy as a whole.
struct SkillAttackFields
{
    static constexpr std::uint32_t kMaxColourKeys = 4;

    struct Fly
    {
        // What each step of the flight reads comes first, beside the playing state.
        std::int32_t motionKind = 0;
        std::int32_t pathMode = 0;
        float speed = 20.0f;
        Vector3 startOffset{0.0f, 0.0f, 0.0f};
        Vector3 endOffset{0.0f, 0.0f, 0.0f};
        float keepTime = 0.0f;
        float riseSpeed = 5.0f;
        float scale = 1.0f;
        float unused = 2.0f;
        String effect;
        String startSocket;
        String endSocket;
    };
    struct HitEffect
    {
        String effect;
        float referenceAttackScale = 1.6f;
        bool scaleWithTarget = false;
        String socket;
        Vector3 offset{0.0f, 0.0f, 0.0f};
        float scale = 1.0f;
        bool follow = false;
    };
    struct SecondEffect
    {
        String effect;
        String socket;
        Vector3 offset{0.0f, 0.0f, 0.0f};
        float scale = 1.0f;
        bool follow = false;
    };
    struct Colour
    {
        std::uint32_t keyCount = 0;
        Color base{0.0f, 0.0f, 0.0f, 1.0f};
        Color keys[kMaxColourKeys] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
        float durations[kMaxColourKeys] = {0.0f, 0.0f, 0.0f, 0.0f};
        float factors[kMaxColourKeys] = {1.0f, 1.0f, 1.0f, 1.0f};
    };
    struct Sound
    {
        std::int32_t type = 0;
        float unused1 = 0.6f;
        // Play even when the actor it belongs to (target for the hit, attacker for the flight)
        // is not the main actor.
        bool playAlways = false;
        float unused2 = 0.2f;
        float unused3 = 2.0f;
        float unused4 = 5.0f;
    };
    struct Shake
    {
        float first = 0.0f;
        float second = 0.0f;
        float third = 0.0f;
    };
    struct SlowDown
    {
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    enum State : std::int32_t
    {
        Idle = 0,
        Running = 1,
        Finished = 2
    };
    enum Phase : std::int32_t
    {
        NotStarted = 0,
        Flying = 1,
        Hitting = 2,
        Done = 3
    };

    // Playing. The attacker's node goes with it: an attack on its target may outlive it.
    std::weak_ptr<const SceneNode> m_attackerLife;
    // The scene's root when the attack's own nodes hang under it: its destruction takes them.
    std::weak_ptr<const SceneNode> m_rootLife;
    bool m_bNodesUnderRoot = false;
    std::int32_t m_nState = Idle;
    std::int32_t m_nPhase = NotStarted;
    float m_fElapsed = 0.0f;
    float m_fFlyTime = 0.0f;
    Vector3 m_attackerPosition{0.0f, 0.0f, 0.0f};
    Vector3 m_startSocketPoint{0.0f, 0.0f, 0.0f};
    Vector3 m_start{0.0f, 0.0f, 0.0f};
    Vector3 m_previous{0.0f, 0.0f, 0.0f};
    Vector3 m_miss{0.0f, 0.0f, 0.0f};
    Vector3 m_control{0.0f, 0.0f, 0.0f};
    Vector3 m_side{0.0f, 0.0f, 0.0f};
    float m_motion[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // The sideways throw's unit direction to the end and its side, made for the end it last
    // stepped toward: while the target stands still a step takes no roots for them.
    bool m_bThrowAxesMade = false;
    Vector3 m_throwEnd{0.0f, 0.0f, 0.0f};
    Vector3 m_throwDirection{0.0f, 0.0f, 0.0f};
    Vector3 m_throwSide{0.0f, 0.0f, 0.0f};
    Quaternion m_heading = Quaternion::IDENTITY;
    float m_fColourTimer = 0.0f;
    bool m_bHitSoundPlayed = false;
    bool m_bFlyStopped = false;
    EffectSystem* m_pFlyEffect = nullptr;
    EffectSystem* m_pHitEffect = nullptr;
    EffectSystem* m_pSecondEffect = nullptr;
    SceneNode* m_pFlyNode = nullptr;
    SceneNode* m_pHitEffectNode = nullptr;
    SceneNode* m_pSecondEffectNode = nullptr;
    SceneNode* m_pEndNode = nullptr;
    SceneNode* m_pHitNode = nullptr;
    SceneNode* m_pSecondNode = nullptr;
    SceneNode* m_pAimNode = nullptr;

    // Given by the attack event.
    ActorObject* source = nullptr;
    ActorObject* target = nullptr;
    bool hasTarget = true;
    // The target is missed: the flight ends beside it and nothing hits.
    bool marked = false;
    bool wantsWoundAction = false;
    // The fly section, kept at its defaults while absent, beside what its steps read.
    bool hasFly = false;
    Fly fly;
    // The event's file name and the skill's.
    String firstName;
    String secondName;
    String woundAction = "hit";
    std::int32_t value = 0;
    std::int32_t attackIndex = 0;
    std::int32_t attackCount = 0;
    const void* passThrough = nullptr;
    std::int32_t extra1 = 0;
    std::int32_t extra2 = 0;

    // The other sections, each kept at its defaults while absent.
    bool hasHit = false;
    HitEffect hit;
    bool hasSecond = false;
    SecondEffect second;
    bool hasColour = false;
    Colour colour;
    bool hasHitSound = false;
    Sound hitSound;
    bool hasFlySound = false;
    Sound flySound;
    bool hasShake = false;
    Shake shake;
    bool hasSlowDown = false;
    SlowDown slowDown;
    // The variant section: the actor may start the attack of the manager's variant table under
    // this id instead.
    bool replace = false;
    std::int32_t replaceId = 0;
};

// One skill attack: the record read from a skill attack file (SkillAttackFile.cpp), copied into
// every attack an attack event starts, which then flies, hits and ends between an attacker and a
// target (SkillAttackPlayback.cpp, SkillAttackPath.cpp).
class SkillAttack : public SkillAttackFields
{
public:
    SkillAttack() = default;
    ~SkillAttack();
    // An attack owns its effects: records are copied by copyFrom, which leaves them out.
    SkillAttack(const SkillAttack&) = delete;
    SkillAttack& operator=(const SkillAttack&) = delete;

    // File and copying (SkillAttackFile.cpp). The attack scale factor multiplies the fly scale
    // and speed and the two hit scales as the file is read.
    bool loadSkillAttack(const String& fileName);
    void readSkillAttack(DataStream& stream, float attackScale);
    void copyFrom(const SkillAttack& source);

    // Playback (SkillAttackPlayback.cpp).
    void setTarget(ActorObject* actor) { target = actor; }
    void prepare(ActorObject* attacker);
    void start();
    void update(std::uint32_t elapsedMs);
    bool isFinished() const { return m_nState == Finished; }
    bool isRunning() const { return m_nState == Running; }
    void releaseEffects();
    bool attackerLive() const { return source != nullptr && !m_attackerLife.expired(); }

    // The flight (SkillAttackPath.cpp): the motion parameters of the kind, then the fly node's
    // place at t in [0, 1] of the flight; true when the node moved.
    void initMotion();
    bool pathStep(float t);
    Vector3 pointA() const;
    Vector3 pointB() const;
    Vector3 missPoint() const;

private:
    void resetToDefaults();
    SceneNode* aimNode();
    SceneNode* makeAttackNode();
    void destroyAttackNode(SceneNode*& node);
    Vector3 endBase() const;
    void hitNow();
    void placeHitEffect(EffectSystem* effect, SceneNode* effectNode, SceneNode* at, const Vector3& offset);
    void updateHitting(std::uint32_t elapsedMs);
    bool updateColour(std::uint32_t elapsedMs);
    void computeHeading();
    void makeThrowAxes(const Vector3& end);
    EffectSystem* makeEffect(const String& file, SceneNode*& node, float scale);
};
}
