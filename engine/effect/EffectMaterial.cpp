// Material block of an effect layer (primitives as in EffectDataReader.cpp):
//   uint32     blend mode: 0 alpha_lightting, 1 high_lightting
//   text       texture file name
//   4 float32  texture rectangle: left u, top v, right u, bottom v
//   uint8      flip u;  uint8 flip v;  uint8 swap u and v
//   float32    u scroll speed, v scroll speed (texture-coordinate units per second)
//   uint8      distortion enabled; when set, then:
//     text       distortion (noise) texture file name
//     4 float32  distortion rectangle: left u, top v, right u, bottom v
//     float32    alpha threshold, offset u, offset v, scale u, scale v, time factor
//     uint8      distortion only
//   uint8      use bloom, from version 0x10002
//   uint8      sky, from version 0x10005
// A paraboloidal layer (type 5) of a file older than 0x10007 does not scroll: both speeds
// read as 0.
#include "engine/effect/EffectMaterial.h"

#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectDataWriter.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <utility>

namespace ZEPH
{
namespace
{
// From these versions on importData reads, and exportData writes, one more flag byte at the end of
// the block: version 0x10004 carries the bloom flag but no sky flag.
constexpr std::uint32_t kVersionWithBloom = 0x10002;
constexpr std::uint32_t kVersionWithSky = 0x10005;
constexpr std::uint32_t kVersionParaboloidScrolls = 0x10007;
constexpr std::int32_t kParaboloidalLayerType = 5;
constexpr std::uint32_t kEffectTextureUsage = 36;

// An entry here also needs a branch or table line in the lookups behind getPropertyValue and
// setPropertyValue, which refuse a name they do not find. Its type must suit the member, since the
// text is parsed by the lookup that matches, not by this type.
const EffectPropertyInfo kMaterialProperties[] = {
    {"e_material_alphamode", EPT_BLEND_MODE},
    {"e_material_texture", EPT_TEXTURE},
    {"e_material_uvvalue", EPT_VECTOR4},
    {"e_material_flipu", EPT_BOOL},
    {"e_material_flipv", EPT_BOOL},
    {"e_material_uvswap", EPT_BOOL},
    {"e_material_use_bloom", EPT_BOOL},
    {"e_material_is_sky", EPT_BOOL},
    {"e_material_uspeed", EPT_FLOAT},
    {"e_material_vspeed", EPT_FLOAT},
    {"distortion_enable", EPT_BOOL},
    {"distortion_texture", EPT_TEXTURE},
    {"distortion_alpha_threshold", EPT_FLOAT},
    {"distortion_tc_offsetu", EPT_FLOAT},
    {"distortion_tc_offsetv", EPT_FLOAT},
    {"distortion_tc_sacleu", EPT_FLOAT},
    {"distortion_saclev", EPT_FLOAT},
    {"distortion_time_factor", EPT_FLOAT},
    {"distortion_only", EPT_BOOL},
};
// Known to the property operations but not listed.
const EffectPropertyInfo kUnlistedMaterialProperties[] = {
    {"distortion_uvvalue", EPT_VECTOR4},
};

Texture* retrieveEffectTexture(const String& name)
{
    TextureManager* textures = TextureManager::Instance();
    return textures != nullptr ? textures->createTexture(name, kEffectTextureUsage, Texture::LT_RESOURCE, false, false)
                               : nullptr;
}

// Takes the pointer by reference so that it ends up null in the material in each case: a second
// release then does nothing, and prepareRes can fetch again. With the manager already gone, only
// the pointer is dropped.
void releaseEffectTexture(Texture*& texture)
{
    if (texture != nullptr && TextureManager::Instance() != nullptr)
        TextureManager::Instance()->releaseResource(texture, false); // at once, not pooled
    texture = nullptr;
}

bool isPreparedOrLoaded(const Texture* texture)
{
    const std::int32_t state = texture->getState();
    return state == Resource::Prepared || state == Resource::Loaded;
}

// Rectangles travel as left u, top v, right u, bottom v.
EffectMaterial::UVRect readRect(EffectDataReader& reader)
{
    // Every read moves the stream on, so the order of these four statements is the file format and
    // must stay the same as in writeRect.
    EffectMaterial::UVRect rect;
    rect.leftU = reader.readFloat();
    rect.topV = reader.readFloat();
    rect.rightU = reader.readFloat();
    rect.bottomV = reader.readFloat();
    return rect;
}

void writeRect(EffectDataWriter& writer, const EffectMaterial::UVRect& rect)
{
    writer.writeFloat(rect.leftU);
    writer.writeFloat(rect.topV);
    writer.writeFloat(rect.rightU);
    writer.writeFloat(rect.bottomV);
}

String rectText(const EffectMaterial::UVRect& rect)
{
    return StringUtil::ToStringVec4(Vector4(rect.leftU, rect.topV, rect.rightU, rect.bottomV));
}

// Takes text in the order rectText writes. The second and third values change places because the
// braces fill UVRect by position, so the line depends on the order in which the struct declares
// its members.
EffectMaterial::UVRect rectOf(const String& text)
{
    const Vector4 values = StringUtil::ParseVec4(text);
    return {values.x, values.z, values.y, values.w};
}

// False, with the message logged and shown, when the named file cannot be opened.
bool textureFileExists(const String& name, const char* format)
{
    const FileResourceManager* files = FileResourceManager::Instance();
    if (files != nullptr && files->openResource(name) != nullptr)
        return true;
    // The format must hold exactly one %s, for the name. The finished text is logged through "%s"
    // rather than as a format itself, so a percent sign in a file name is printed as it is.
    const String text = StringUtil::Format(format, name.c_str());
    ZEPH_LOG_ERROR("%s", text.c_str());
    if (const Root* root = Root::Instance())
        root->showMessageBox(text, "Error");
    return false;
}
}

EffectMaterial::EffectMaterial() = default;

// Takes over the same attributes as copyAttributesTo, so a new attribute has to be added in both
// places. Textures, scroll time and current rectangle are not taken: the new material must go
// through prepareRes and prepare itself.
EffectMaterial::EffectMaterial(AttributesOf from)
    : m_nBlendMode(from.source.m_nBlendMode), m_bUVSwap(from.source.m_bUVSwap), m_bUseBloom(from.source.m_bUseBloom),
      m_bSky(from.source.m_bSky), m_bDistortion(from.source.m_bDistortion), m_bFlipU(from.source.m_bFlipU),
      m_bFlipV(from.source.m_bFlipV), m_strTextureName(from.source.m_strTextureName),
      m_textureRect(from.source.m_textureRect), m_fUSpeed(from.source.m_fUSpeed), m_fVSpeed(from.source.m_fVSpeed)
{
    if (m_bDistortion)
        from.source.copyDistortionTo(this);
}

EffectMaterial::~EffectMaterial()
{
    // A material never prepared, or unprepared already, holds no texture to give back.
    if (m_pTexture != nullptr || m_pDistortionTexture != nullptr)
        releaseTextures();
}

void EffectMaterial::releaseTextures()
{
    releaseEffectTexture(m_pTexture);
    releaseEffectTexture(m_pDistortionTexture);
}

// The result points at the member itself, so getPropertyValue reads and setPropertyValue writes
// through one lookup; it is valid only while the material lives. Null means the name is no flag,
// and the caller tries the next kind.
bool* EffectMaterial::findFlag(const String& name)
{
    const std::pair<const char*, bool*> flags[] = {
        {"e_material_flipu", &m_bFlipU},        {"e_material_flipv", &m_bFlipV},
        {"e_material_uvswap", &m_bUVSwap},      {"e_material_use_bloom", &m_bUseBloom},
        {"e_material_is_sky", &m_bSky},         {"distortion_enable", &m_bDistortion},
        {"distortion_only", &m_bDistortionOnly},
    };
    for (const auto& [flagName, member] : flags)
    {
        if (name == flagName)
            return member;
    }
    return nullptr;
}

float* EffectMaterial::findFloat(const String& name)
{
    // The strings must match kMaterialProperties letter for letter, spelling included: the u scale
    // has tc_ in its name and the v scale has not.
    const std::pair<const char*, float*> floats[] = {
        {"e_material_uspeed", &m_fUSpeed},
        {"e_material_vspeed", &m_fVSpeed},
        {"distortion_alpha_threshold", &m_fDistortionAlphaThreshold},
        {"distortion_tc_offsetu", &m_fDistortionOffsetU},
        {"distortion_tc_offsetv", &m_fDistortionOffsetV},
        {"distortion_tc_sacleu", &m_fDistortionScaleU},
        {"distortion_saclev", &m_fDistortionScaleV},
        {"distortion_time_factor", &m_fDistortionTimeFactor},
    };
    for (const auto& [floatName, member] : floats)
    {
        if (name == floatName)
            return member;
    }
    return nullptr;
}

String* EffectMaterial::findName(const String& name)
{
    if (name == "e_material_texture")
        return &m_strTextureName;
    if (name == "distortion_texture")
        return &m_strDistortionName;
    return nullptr;
}

EffectMaterial::UVRect* EffectMaterial::findRect(const String& name)
{
    if (name == "e_material_uvvalue")
        return &m_textureRect;
    if (name == "distortion_uvvalue")
        return &m_distortionRect;
    return nullptr;
}

void EffectMaterial::getPropertyList(StringVector& names) const
{
    appendPropertyNames(kMaterialProperties, names);
}

bool EffectMaterial::getPropertyType(const String& name, int& type) const
{
    return findPropertyType(kMaterialProperties, name, type) || findPropertyType(kUnlistedMaterialProperties, name, type);
}

bool EffectMaterial::getPropertyValue(const String& name, String& value) const
{
    // The finders only point; nothing is written through them here.
    auto& self = const_cast<EffectMaterial&>(*this);
    // A blend mode that is neither of the two named ones, which importData would keep as read,
    // gives empty text, yet the call still returns true because the property exists.
    if (name == "e_material_alphamode")
        value = m_nBlendMode == BM_ALPHA_LIGHTING ? "alpha_lightting" : m_nBlendMode == BM_HIGH_LIGHTING ? "high_lightting" : "";
    else if (const bool* flag = self.findFlag(name))
        value = StringUtil::ToStringBool(*flag);
    else if (const float* number = self.findFloat(name))
        value = StringUtil::ToStringFloat(*number);
    else if (const String* fileName = self.findName(name))
        value = *fileName;
    else if (const UVRect* rect = self.findRect(name))
        value = rectText(*rect);
    else
        return false;
    return true;
}

// Changes the stored attribute only. A new texture name is not fetched while prepareRes still
// finds a texture in place, so unprepare has to come first; a new flip reaches the current
// rectangle when prepare runs again.
bool EffectMaterial::setPropertyValue(const String& name, const String& value)
{
    if (name == "e_material_alphamode")
        m_nBlendMode = value == "high_lightting" ? BM_HIGH_LIGHTING : BM_ALPHA_LIGHTING;
    else if (bool* flag = findFlag(name))
        *flag = StringUtil::ParseBool(value);
    else if (float* number = findFloat(name))
        *number = StringUtil::ParseFloat(value);
    else if (String* fileName = findName(name))
        *fileName = value;
    else if (UVRect* rect = findRect(name))
        *rect = rectOf(value);
    else
        return false;
    return true;
}

// Leaves the target's textures alone: each material releases the pointers it holds, so a copied
// pointer would be released twice. A target already prepared keeps its old textures until it is
// unprepared and goes through prepareRes again.
void EffectMaterial::copyAttributesTo(EffectMaterial* target) const
{
    target->m_nBlendMode = m_nBlendMode;
    target->m_strTextureName = m_strTextureName;
    target->m_textureRect = m_textureRect;
    target->m_bFlipU = m_bFlipU;
    target->m_bFlipV = m_bFlipV;
    target->m_bUVSwap = m_bUVSwap;
    target->m_bUseBloom = m_bUseBloom;
    target->m_bSky = m_bSky;
    target->m_fUSpeed = m_fUSpeed;
    target->m_fVSpeed = m_fVSpeed;
    target->m_bDistortion = m_bDistortion;
    // When distortion is off here, the target keeps its own earlier distortion values; they come
    // back into use if its flag is set later.
    if (m_bDistortion)
        copyDistortionTo(target);
}

void EffectMaterial::copyDistortionTo(EffectMaterial* target) const
{
    target->m_strDistortionName = m_strDistortionName;
    target->m_distortionRect = m_distortionRect;
    target->m_fDistortionAlphaThreshold = m_fDistortionAlphaThreshold;
    target->m_fDistortionOffsetU = m_fDistortionOffsetU;
    target->m_fDistortionOffsetV = m_fDistortionOffsetV;
    target->m_fDistortionScaleU = m_fDistortionScaleU;
    target->m_fDistortionScaleV = m_fDistortionScaleV;
    target->m_fDistortionTimeFactor = m_fDistortionTimeFactor;
    target->m_bDistortionOnly = m_bDistortionOnly;
}

// First step of the resource path: loadRes, isMaterialReady and prepare only work on the pointers
// fetched here. A texture already held is not asked for again, so repeated calls do not take it
// twice.
void EffectMaterial::prepareRes()
{
    if (m_pTexture == nullptr)
        m_pTexture = retrieveEffectTexture(m_strTextureName);
    if (m_bDistortion && m_pDistortionTexture == nullptr && !m_strDistortionName.empty())
        m_pDistortionTexture = retrieveEffectTexture(m_strDistortionName);
}

bool EffectMaterial::loadRes()
{
    if (m_pTexture == nullptr)
        return false;
    const bool ok = m_pTexture->prepare();
    if (m_bDistortion && m_pDistortionTexture != nullptr)
        return m_pDistortionTexture->prepare();
    return ok;
}

bool EffectMaterial::isMaterialReady() const
{
    return m_pTexture != nullptr && isPreparedOrLoaded(m_pTexture);
}

bool EffectMaterial::prepare()
{
    if (m_pTexture == nullptr || !m_pTexture->load())
        return false;
    if (m_bDistortion && m_pDistortionTexture != nullptr && !m_pDistortionTexture->load())
        return false;
    if (const EffectSystemManager* manager = EffectSystemManager::Instance())
    {
        if (manager->getEffectSamplerState())
            m_pTexture->setSamplerState(manager->getEffectSamplerState(), -1);
    }
    // Starting from the stored rectangle each time keeps flips and scrolling from piling up over
    // repeated calls: swapping an already swapped pair of edges would undo the flip.
    m_currentRect = m_textureRect;
    if (m_bFlipU)
        std::swap(m_currentRect.leftU, m_currentRect.rightU);
    if (m_bFlipV)
        std::swap(m_currentRect.topV, m_currentRect.bottomV);
    // Milliseconds to seconds. Both edges move by the same amount, so the rectangle keeps its size
    // and direction: u from 0 to 0.25, flipped, with speed 0.1 at 500 ms moves by 0.05 and runs
    // from 0.3 to 0.05.
    const float seconds = static_cast<float>(m_nScrollTime) * 0.001f;
    if (m_fUSpeed != 0.0f)
    {
        m_currentRect.leftU += seconds * m_fUSpeed;
        m_currentRect.rightU += seconds * m_fUSpeed;
    }
    if (m_fVSpeed != 0.0f)
    {
        m_currentRect.topV += seconds * m_fVSpeed;
        m_currentRect.bottomV += seconds * m_fVSpeed;
    }
    return true;
}

void EffectMaterial::unprepare()
{
    releaseTextures();
}

// Works from the total time instead of adding to the last result, so rounding errors do not build
// up. An axis with speed 0 keeps what prepare gave it, flip included. With v from 0.5 to 1 and
// speed -0.25, 2000 ms shift it by -0.5, to 0 and 0.5.
void EffectMaterial::scrollRect()
{
    // Each step starts again from the unflipped rectangle: a flipped axis that scrolls is
    // drawn unflipped from its first step on.
    const float seconds = static_cast<float>(m_nScrollTime) * 0.001f;
    if (m_fUSpeed != 0.0f)
    {
        m_currentRect.leftU = m_textureRect.leftU + seconds * m_fUSpeed;
        m_currentRect.rightU = m_textureRect.rightU + seconds * m_fUSpeed;
    }
    if (m_fVSpeed != 0.0f)
    {
        m_currentRect.topV = m_textureRect.topV + seconds * m_fVSpeed;
        m_currentRect.bottomV = m_textureRect.bottomV + seconds * m_fVSpeed;
    }
}

void EffectMaterial::setAlphaColor(float alpha, const Vector4& colour)
{
    m_fAlpha = alpha;
    m_vColour = colour;
}

void EffectMaterial::collectResources(StringVector& names) const
{
    for (const Texture* texture : {m_pTexture, m_pDistortionTexture})
    {
        if (texture != nullptr && texture->isLoaded())
            names.push_back(texture->getName());
    }
}

bool EffectMaterial::importData(DataStream& stream, std::uint32_t version, std::int32_t layerType)
{
    EffectDataReader reader(stream);
    m_nBlendMode = reader.readUInt32();
    m_strTextureName = reader.readText();
    m_textureRect = readRect(reader);
    m_bFlipU = reader.readBool();
    m_bFlipV = reader.readBool();
    m_bUVSwap = reader.readBool();
    m_fUSpeed = reader.readFloat();
    m_fVSpeed = reader.readFloat();
    m_bDistortion = reader.readBool();
    // The distortion block is in the stream only when the flag is set; without it the members keep
    // what they held, and reading goes straight on to the version-dependent flags.
    if (m_bDistortion)
    {
        m_strDistortionName = reader.readText();
        m_distortionRect = readRect(reader);
        m_fDistortionAlphaThreshold = reader.readFloat();
        m_fDistortionOffsetU = reader.readFloat();
        m_fDistortionOffsetV = reader.readFloat();
        m_fDistortionScaleU = reader.readFloat();
        m_fDistortionScaleV = reader.readFloat();
        m_fDistortionTimeFactor = reader.readFloat();
        m_bDistortionOnly = reader.readBool();
    }
    // The speeds are cleared after being read, not skipped, because old files hold them too and
    // the fields behind them must stay aligned. For this layer type, version 0x10006 gives 0 and
    // 0x10007 keeps the file's speeds.
    if (layerType == kParaboloidalLayerType && version < kVersionParaboloidScrolls)
    {
        m_fUSpeed = 0.0f;
        m_fVSpeed = 0.0f;
    }
    if (version >= kVersionWithBloom)
        m_bUseBloom = reader.readBool();
    if (version >= kVersionWithSky)
        m_bSky = reader.readBool();
    return checkTextures();
}

// Mirror of importData: a change in order or condition must be made in both. Flags the given
// version does not know are left out, so writing version 0x10001 drops both bloom and sky.
void EffectMaterial::exportData(DataStream& stream, std::uint32_t version) const
{
    EffectDataWriter writer(stream);
    writer.writeUInt32(m_nBlendMode);
    writer.writeText(m_strTextureName);
    writeRect(writer, m_textureRect);
    writer.writeBool(m_bFlipU);
    writer.writeBool(m_bFlipV);
    writer.writeBool(m_bUVSwap);
    writer.writeFloat(m_fUSpeed);
    writer.writeFloat(m_fVSpeed);
    writer.writeBool(m_bDistortion);
    if (m_bDistortion)
    {
        writer.writeText(m_strDistortionName);
        writeRect(writer, m_distortionRect);
        writer.writeFloat(m_fDistortionAlphaThreshold);
        writer.writeFloat(m_fDistortionOffsetU);
        writer.writeFloat(m_fDistortionOffsetV);
        writer.writeFloat(m_fDistortionScaleU);
        writer.writeFloat(m_fDistortionScaleV);
        writer.writeFloat(m_fDistortionTimeFactor);
        writer.writeBool(m_bDistortionOnly);
    }
    if (version >= kVersionWithBloom)
        writer.writeBool(m_bUseBloom);
    if (version >= kVersionWithSky)
        writer.writeBool(m_bSky);
}

bool EffectMaterial::checkTextures() const
{
    // Only the editor looks for the files; elsewhere, or without a Root, the check passes whatever
    // the names say.
    const Root* root = Root::Instance();
    if (root == nullptr || !root->isEditor())
        return true;
    if (!m_strTextureName.empty() && !textureFileExists(m_strTextureName, "EffectMaterial Texture [ %s ] Not Find"))
        return false;
    // A noise name is checked even with distortion off. The first missing file ends the check, so
    // at most one message box appears per call.
    if (!m_strDistortionName.empty() &&
        !textureFileExists(m_strDistortionName, "EffectMaterial Noise Texture [ %s ] Not Find"))
        return false;
    return true;
}
}
