// Skill attack files: binary, little-endian, read in one pass. A string is a u32 byte count
// (0 to 255) and that many bytes, without terminator; a Vector3 is three f32 x, y, z. A file
// shorter than 4 bytes is a record without sections; any other read past the end refuses it.
//
//   version                u32   only compared: > 0x10000 adds the keep time, >= 0x10002 the
//                                rise speed
//   fly present            u8
//     effect, start socket string, string; start offset Vector3
//     end socket           string; end offset Vector3
//     scale, speed, unused f32 x 3 (scale and speed times the attack scale factor)
//     motion kind, path    i32 x 2; unused u8
//     keep time            f32   version > 0x10000
//     rise speed           f32   version >= 0x10002
//   hit present            u8
//     effect               string; reference attack scale f32; scale with target u8
//     socket               string; offset Vector3; scale f32 (times the factor); follow u8
//   second present         u8
//     effect, socket       string, string; offset Vector3; scale f32 (times the factor);
//                          follow u8
//   colour present         u8
//     key count n          u32 (at most 4); base colour 4 x f32 (r, g, b, a)
//     key colours          n x 4 x f32; durations n x f32 (ms); factors n x f32
//   hit sound present      u8
//     type                 string (decimal text, 0 when not a number); unused f32;
//                          play always u8; unused 3 x f32
//   fly sound present      u8    as the hit sound
//   shake present          u8    first, third, second f32
//   slow-down present      u8    4 x f32
//   variant present        u8    variant index i32
#include "engine/actor/SkillAttack.h"

#include "engine/actor/ActorManager.h"
#include "engine/effect/EffectDataReader.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/stream/DataStream.h"
#include "engine/util/StringUtil.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kMaxStringBytes = 255;

// What the factor is when the file is read: the manager's, or 1 without one.
float attackScaleFactor()
{
    const ActorManager* manager = ActorManager::Instance();
    return manager != nullptr ? manager->m_fAttackTimeScale : 1.0f;
}

void reportLoadError(const char* format, const String& fileName)
{
    char text[320];
    std::snprintf(text, sizeof(text), format, fileName.c_str());
    ZEPH_LOG_ERROR("%s", text);
    if (const Root* root = Root::Instance())
        root->showMessageBox(text, "Error");
}

class SkillAttackReader
{
public:
    explicit SkillAttackReader(DataStream& stream) : m_data(stream) {}

    bool flag() { return m_data.readUInt8() != 0; }
    std::uint32_t u32() { return m_data.readUInt32(); }
    std::int32_t i32() { return m_data.readInt32(); }
    float f32() { return m_data.readFloat(); }
    Vector3 vec3() { return m_data.readVector3(); }
    Color colour() { return m_data.readColour(); }
    String text()
    {
        const std::uint32_t count = m_data.readUInt32();
        if (count > kMaxStringBytes)
            throw std::length_error("skill attack string too long");
        String value(count, '\0');
        if (count > 0)
            m_data.readBytes(value.data(), count);
        return value;
    }
    void sound(SkillAttack::Sound& sound)
    {
        sound.type = StringUtil::ParseInt(text(), 0);
        sound.unused1 = f32();
        sound.playAlways = flag();
        sound.unused2 = f32();
        sound.unused3 = f32();
        sound.unused4 = f32();
    }

private:
    EffectDataReader m_data;
};
}

SkillAttack::~SkillAttack()
{
    releaseEffects();
}

void SkillAttack::resetToDefaults()
{
    releaseEffects();
    static_cast<SkillAttackFields&>(*this) = SkillAttackFields();
}

bool SkillAttack::loadSkillAttack(const String& fileName)
{
    try
    {
        const FileResourceManager* files = FileResourceManager::Instance();
        std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(fileName) : nullptr;
        if (!stream)
        {
            reportLoadError("SkillAttack::loadSkillAttack file not found [%s].", fileName);
            return false;
        }
        readSkillAttack(*stream, attackScaleFactor());
        stream->close();
        return true;
    }
    catch (const std::exception&)
    {
        reportLoadError("%s can't found.", fileName);
        return false;
    }
}

void SkillAttack::readSkillAttack(DataStream& stream, float attackScale)
{
    if (stream.size() < 4)
        return;
    SkillAttackReader in(stream);
    const std::uint32_t version = in.u32();
    if ((hasFly = in.flag()))
    {
        fly.effect = in.text();
        fly.startSocket = in.text();
        fly.startOffset = in.vec3();
        fly.endSocket = in.text();
        fly.endOffset = in.vec3();
        fly.scale = in.f32() * attackScale;
        fly.speed = in.f32() * attackScale;
        fly.unused = in.f32();
        fly.motionKind = in.i32();
        fly.pathMode = in.i32();
        in.flag();
        if (version > 0x10000)
            fly.keepTime = in.f32();
        if (version >= 0x10002)
            fly.riseSpeed = in.f32();
    }
    if ((hasHit = in.flag()))
    {
        hit.effect = in.text();
        hit.referenceAttackScale = in.f32();
        hit.scaleWithTarget = in.flag();
        hit.socket = in.text();
        hit.offset = in.vec3();
        hit.scale = in.f32() * attackScale;
        hit.follow = in.flag();
    }
    if ((hasSecond = in.flag()))
    {
        second.effect = in.text();
        second.socket = in.text();
        second.offset = in.vec3();
        second.scale = in.f32() * attackScale;
        second.follow = in.flag();
    }
    if ((hasColour = in.flag()))
    {
        colour.keyCount = in.u32();
        if (colour.keyCount > kMaxColourKeys)
            throw std::length_error("skill attack colour keys");
        colour.base = in.colour();
        for (std::uint32_t i = 0; i < colour.keyCount; ++i)
            colour.keys[i] = in.colour();
        for (std::uint32_t i = 0; i < colour.keyCount; ++i)
            colour.durations[i] = in.f32();
        for (std::uint32_t i = 0; i < colour.keyCount; ++i)
            colour.factors[i] = in.f32();
    }
    if ((hasHitSound = in.flag()))
        in.sound(hitSound);
    if ((hasFlySound = in.flag()))
        in.sound(flySound);
    if ((hasShake = in.flag()))
    {
        shake.first = in.f32();
        shake.third = in.f32();
        shake.second = in.f32();
    }
    if ((hasSlowDown = in.flag()))
        for (float& value : slowDown.values)
            value = in.f32();
    if ((replace = in.flag()))
        replaceId = in.i32();
}

void SkillAttack::copyFrom(const SkillAttack& source)
{
    resetToDefaults();
    if ((hasFly = source.hasFly))
        fly = source.fly;
    if ((hasHit = source.hasHit))
        hit = source.hit;
    if ((hasSecond = source.hasSecond))
        second = source.second;
    if ((hasColour = source.hasColour))
        colour = source.colour;
    if ((hasHitSound = source.hasHitSound))
        hitSound = source.hitSound;
    if ((hasFlySound = source.hasFlySound))
        flySound = source.flySound;
    if ((hasShake = source.hasShake))
        shake = source.shake;
    if ((hasSlowDown = source.hasSlowDown))
        slowDown = source.slowDown;
    if ((replace = source.replace))
        replaceId = source.replaceId;
}
}
