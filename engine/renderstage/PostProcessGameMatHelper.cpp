/*
 * Keeps the full-screen materials that scripts register by name and draws the active ones over the
 * scene colour. The static operations forward to the helper in s_pCurrent, which splits the word
 * lists, builds an Entry and hands the material the addresses of the values it will read. From
 * then on setParam only has to overwrite an entry's floats, and draw refreshes the camera
 * positions before the materials run. The active list holds bare pointers to entries that the
 * registry owns, so an entry has to leave that list before the registry frees it.
 */
#include "engine/renderstage/PostProcessGameMatHelper.h"

#include "engine/log/Log.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/PostProcessInputs.h"
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace ZEPH
{
namespace
{
// std::isalnum is undefined for negative values other than EOF, so a char with its top bit set has
// to pass through unsigned char first.
bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Every maximal run of word characters, in order.
template <typename Visit>
void forEachWord(const String& list, Visit visit)
{
    // For "ScnSamp, ScreenSize" the first word runs from 0 to 7, the comma and the space are
    // skipped one at a time, and the second runs from 9 to 19. An empty list, or one of separators
    // alone, visits nothing.
    std::size_t i = 0;
    while (i < list.size())
    {
        if (!isWordCharacter(list[i]))
        {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < list.size() && isWordCharacter(list[i]))
            ++i;
        visit(String(list.data() + start, i - start));
    }
}

// Declared without a body, so setParam for a type that has no specialisation below fails to
// compile instead of registering a wrong type.
template <typename T>
constexpr std::uint32_t paramTypeOf();
template <>
constexpr std::uint32_t paramTypeOf<float>() { return SPT_FLOAT; }
template <>
constexpr std::uint32_t paramTypeOf<Vector2>() { return SPT_VEC2; }
template <>
constexpr std::uint32_t paramTypeOf<Vector3>() { return SPT_VEC3; }
template <>
constexpr std::uint32_t paramTypeOf<Vector4>() { return SPT_VEC4; }

// Each overload writes only the components its type has and leaves the rest of the four floats
// alone: a float 9 written over (1, 2, 3, 4) gives (9, 2, 3, 4).
void copyInto(float* values, float value) { values[0] = value; }
void copyInto(float* values, const Vector2& value)
{
    values[0] = value.x;
    values[1] = value.y;
}
void copyInto(float* values, const Vector3& value)
{
    values[0] = value.x;
    values[1] = value.y;
    values[2] = value.z;
}
void copyInto(float* values, const Vector4& value)
{
    values[0] = value.x;
    values[1] = value.y;
    values[2] = value.z;
    values[3] = value.w;
}
}

PostProcessRenderStage::GameMatHelper::GameMatHelper(PostProcessRenderStage& stage) : m_stage(stage)
{
    // The newest helper takes over the script operations; an older one keeps its registry, but the
    // static calls no longer reach it.
    s_pCurrent = this;
}

PostProcessRenderStage::GameMatHelper::~GameMatHelper()
{
    m_active.clear();
    m_registry.clear();
    // A helper that a newer one has replaced must not clear the pointer when it dies, or scripts
    // would lose the live helper.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

bool PostProcessRenderStage::GameMatHelper::addMaterial(const String& name, const String& program,
                                                         const String& builtIns, const String& customs)
{
    if (s_pCurrent == nullptr)
    {
        ZEPH_LOG_ERROR("no post-process stage for the material %s", name.c_str());
        return false;
    }
    return s_pCurrent->add(name, program, builtIns, customs);
}

void PostProcessRenderStage::GameMatHelper::removeMaterial(const String& name)
{
    if (s_pCurrent != nullptr)
        s_pCurrent->remove(name);
}

void PostProcessRenderStage::GameMatHelper::activateMaterial(const String& name, bool activate)
{
    if (s_pCurrent != nullptr)
        s_pCurrent->activate(name, activate);
}

const PostProcessRenderStage::GameMatHelper::Entry* PostProcessRenderStage::GameMatHelper::find(
    const String& name) const
{
    const auto found = m_registry.find(name);
    return found != m_registry.end() ? found->second.get() : nullptr;
}

bool PostProcessRenderStage::GameMatHelper::add(const String& name, const String& program, const String& builtIns,
                                                const String& customs)
{
    // Checked before anything is built, so a second registration leaves the first entry and the
    // values set on it untouched.
    if (m_registry.count(name) != 0)
    {
        ZEPH_LOG_ERROR("%s duplicated", name.c_str());
        return false;
    }
    ShaderProgramManager* programs = ShaderProgramManager::current();
    if (programs == nullptr || programs->getShaderProgram(program) == nullptr)
    {
        ZEPH_LOG_ERROR("no shader program %s", program.c_str());
        return false;
    }
    auto entry = std::make_unique<Entry>();
    entry->pass.build(Material::create(name), program.c_str(), 2, m_stage.getQuad().vertices.get(),
                      m_stage.getQuad().indices.get());
    Material& material = *entry->pass.material;
    material.clearShaderParams(0);
    forEachWord(builtIns, [&](const String& word) { addBuiltIn(material, word); });
    forEachWord(customs, [&](const String& word) {
        // A word listed twice finds its first record again, so both registrations read the same
        // floats. The record starts as a float of zero, whatever type a script sets later.
        Param& record = entry->params.try_emplace(word).first->second;
        material.addShaderParam(word, SPT_FLOAT, record.value, 1, 0);
    });
    // Moving the unique_ptr leaves the Entry where it is on the heap, so the addresses already
    // given to the material stay valid.
    m_registry.emplace(name, std::move(entry));
    return true;
}

// The comparison is case-sensitive and an unknown word is dropped without a message. The camera
// words register uniforms that begin with a lower-case letter. The material receives addresses
// inside the stage and this helper, so both have to outlive its draws.
void PostProcessRenderStage::GameMatHelper::addBuiltIn(Material& material, const String& word)
{
    if (word == "ScnSamp")
        material.addShaderParam("ScnSamp", SPT_TEXTURE, &kPassUnits[0], 1, 0);
    else if (word == "ScreenSize")
        material.addShaderParam("ScreenSize", SPT_VEC2, &m_stage.getScreenSize(), 1, 0);
    else if (word == "CamPosOld")
        material.addShaderParam("camPosOld", SPT_VEC3, &m_camPosOld, 1, 0);
    else if (word == "CamPosNew")
        material.addShaderParam("camPosNew", SPT_VEC3, &m_camPosNew, 1, 0);
}

void PostProcessRenderStage::GameMatHelper::remove(const String& name)
{
    const auto found = m_registry.find(name);
    if (found == m_registry.end())
        return;
    // The entry is destroyed below, so its pointer goes first; otherwise draw would follow a
    // dangling one. An inactive entry is simply not found here.
    m_active.erase(std::remove(m_active.begin(), m_active.end(), found->second.get()), m_active.end());
    found->second->pass.release();
    m_registry.erase(found);
}

void PostProcessRenderStage::GameMatHelper::activate(const String& name, bool on)
{
    const auto found = m_registry.find(name);
    if (found == m_registry.end())
        return;
    Entry* entry = found->second.get();
    const auto active = std::find(m_active.begin(), m_active.end(), entry);
    if (on)
    {
        // A repeated activation keeps the material's place in the drawing order; moving it to the
        // end takes a deactivation first.
        if (active == m_active.end())
            m_active.push_back(entry);
        else
            ZEPH_LOG_WARNING("duplicated activate %s", name.c_str());
    }
    else if (active != m_active.end())
        m_active.erase(active);
}

template <typename T>
void PostProcessRenderStage::GameMatHelper::setParam(const String& material, const String& uniform, const T& value)
{
    const auto found = m_registry.find(material);
    if (found == m_registry.end())
    {
        ZEPH_LOG_ERROR("%s not found", material.c_str());
        return;
    }
    Entry& entry = *found->second;
    const auto record = entry.params.find(uniform);
    if (record == entry.params.end())
    {
        ZEPH_LOG_ERROR("%s not specified by addMaterial", uniform.c_str());
        return;
    }
    Param& param = record->second;
    copyInto(param.value, value);
    constexpr std::uint32_t type = paramTypeOf<T>();
    // The material already reads param.value by address, so a value of the same type needs no
    // further call. The first Vector3 set on a new uniform changes SPT_FLOAT to SPT_VEC3 and
    // re-registers it once; later Vector3 values stop here.
    if (param.type == type)
        return;
    param.type = type;
    entry.pass.material->modifyShaderParam(uniform, type, param.value, 1, 0);
}

void PostProcessRenderStage::GameMatHelper::draw()
{
    RenderTargetManager* targets = RenderTargetManager::current();
    // With nothing active the scratch target must not be copied back, since no material has drawn
    // into it this frame.
    if (targets == nullptr || m_active.empty())
        return;
    // Without a camera both positions keep their values from the last draw that had one.
    if (const Camera* camera = currentCamera())
    {
        m_camPosOld = camera->getPreviousPosition();
        m_camPosNew = camera->getPosition();
    }
    targets->beginRenderTarget(RTI_LDRSceneColorMap_Half, false, Color(), false, 1.0f, false, 0);
    // Fetched once, and the scratch target is copied back only after the loop, so each material
    // samples the scene colour from before the first of them drew, not its predecessor's output.
    Texture* sceneColour = colourOf(*targets, RTI_LDRSceneColorMap);
    for (Entry* entry : m_active)
    {
        entry->pass.material->setTexture(0, sceneColour);
        entry->pass.draw();
    }
    targets->endRenderTarget(RTI_LDRSceneColorMap_Half);
    targets->updateRenderTarget(RTI_LDRSceneColorMap_Half, RTI_LDRSceneColorMap, false, false, false);
}

template <typename T>
void _setParam(const String& material, const String& uniform, const T& value)
{
    if (PostProcessRenderStage::GameMatHelper* helper = PostProcessRenderStage::GameMatHelper::current())
        helper->setParam(material, uniform, value);
    else
        ZEPH_LOG_ERROR("%s not found", material.c_str());
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here; each also instantiates the matching setParam.
template void _setParam<float>(const String&, const String&, const float&);
template void _setParam<Vector2>(const String&, const String&, const Vector2&);
template void _setParam<Vector3>(const String&, const String&, const Vector3&);
template void _setParam<Vector4>(const String&, const String&, const Vector4&);
}
