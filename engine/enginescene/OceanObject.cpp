/*
 * Turns scene-file properties into a drawable square of water and advances its waves. Property
 * text is parsed into the object's own fields, copied to the OceanRender it owns, and read from
 * there by the shader through stored addresses. Loading sets the texture names and loads the
 * textures; preparing then makes the scene node, queue and material before building the grid,
 * because the grid build binds the material. After that, update moves the wave clocks and render
 * queues the grid. A change to the half grid count or cell size of a prepared object rebuilds the
 * grid and attaches the object to its zones again.
 */
#include "engine/enginescene/OceanObject.h"

#include "engine/enginescene/Scene.h"
#include "engine/log/Log.h"
#include "engine/math/Sphere.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
namespace
{
// Hits nearer than this are the ray's own origin.
constexpr float OceanNearestHit = 1.1920929e-7f;

// Ties a property key to the float member it sets, so setProperty handles the plain floats in one
// loop.
struct OceanFloatKey
{
    const char* key;
    float OceanObject::*field;
};

// Four floats in the order written; text that does not parse gives opaque black.
void parseOceanColor(const String& text, float (&colour)[4])
{
    // The quaternion's w, x, y, z hold the first to fourth numbers. Its identity, 1 0 0 0, is
    // taken as a failed parse unless the Vector4 reading also starts with 1, so a written "1 0 0
    // 0" still gives red with zero alpha.
    const Quaternion read = StringUtil::ParseQuaternion(text);
    const Vector4 plain = StringUtil::ParseVec4(text);
    const bool parsed = read.w != 1.0f || read.x != 0.0f || read.y != 0.0f || read.z != 0.0f || plain.x == 1.0f;
    const float values[4] = {read.w, read.x, read.y, read.z};
    for (int i = 0; i < 4; ++i)
        colour[i] = parsed ? values[i] : (i == 3 ? 1.0f : 0.0f);
}

// Writes the components in the order parseOceanColor reads them, alpha included, so a colour
// survives being saved and read back.
String oceanColorText(const float (&colour)[4])
{
    return StringUtil::ToStringVec4(Vector4(colour[0], colour[1], colour[2], colour[3]));
}

// Keys in the order of the property list, with their type codes.
constexpr std::pair<const char*, std::int32_t> OceanPropertyKeys[] = {
    {"rw_halfgridnum", 6},   {"wr_normalmap", 31},      {"wr_foammap", 20},         {"oc_phasest", 10},
    {"oc_amplitudes", 10},   {"oc_waveheightscale", 10}, {"oc_wavespeed", 10},       {"oc_wavedirect", 12},
    {"oc_gridsize", 10},     {"oc_shorecolor", 19},     {"oc_seacolor", 19},        {"oc_flowuscale", 10},
    {"oc_flowvscale", 10},   {"wr_depthscale", 10},     {"oc_fresnelparam", 10},    {"oc_normalblend", 10},
    {"oc_higheffective", 0}};
}

OceanObject::OceanObject(Scene* scene) : GameObject(scene)
{
    m_nKind = KindOcean;
    // Stands until _prepare_obj stores the inverse of the world matrix.
    m_hitTestMatrix = Matrix4::IDENTITY;
    chooseQueue();
}

OceanObject::~OceanObject()
{
    // Done here because the base destructor can no longer reach this class's override. The state
    // is reset so that the base finds the object unprepared.
    if (m_nPrepareState != Unprepared)
    {
        _unprepare_obj();
        m_nPrepareState = Unprepared;
    }
}

// Without a scene manager the answer is false, so the plain form is used.
bool OceanObject::usesHighForm() const
{
    const SceneManager* manager = SceneManager::Instance();
    return m_bHighEffect && manager != nullptr && manager->getSwitch(SceneManager::SwitchOceanHigh);
}

// Statics, since a reference is returned. _prepare_obj also passes this name to createMaterial,
// which tests for "Ocean_high", so the spelling must match there.
const String& OceanObject::getQueueName() const
{
    static const String High = "Ocean_high";
    static const String Plain = "Ocean";
    return usesHighForm() ? High : Plain;
}

// Run in the constructor and again in _prepare_obj, as the switch or the flag may have changed in
// between. Without a manager the queue is null.
void OceanObject::chooseQueue()
{
    const SceneManager* manager = SceneManager::Instance();
    m_render.setQueue(manager != nullptr ? manager->getRenderQueue(getQueueName()) : nullptr);
}

bool OceanObject::isTextureReady() const
{
    const Texture* normal = m_render.getNormalTexture();
    const Texture* foam = m_render.getFoamTexture();
    return normal != nullptr && foam != nullptr && normal->isLoaded() && foam->isLoaded();
}

// Stores the capped value, so getPropertyValue reports the count the grid uses, not the one
// written in the scene file.
void OceanObject::setHalfGridCount(const String& value)
{
    const std::uint32_t count = StringUtil::ParseUInt(value);
    m_nHalfGridCount = count;
    if (count > OceanRender::MaxHalfGridCount)
    {
        ZEPH_LOG_WARNING("OceanObject %s half grid count %u is over %u, the grid uses %u", m_strName.c_str(), count,
                         OceanRender::MaxHalfGridCount, OceanRender::MaxHalfGridCount);
        m_nHalfGridCount = OceanRender::MaxHalfGridCount;
    }
}

// The base class gets the key first, so a key it accepts never reaches the code below. False means
// that neither knows it.
bool OceanObject::setProperty(const String& key, const String& value)
{
    if (GameObject::setProperty(key, value))
        return true;
    if (key == "rw_halfgridnum")
    {
        setHalfGridCount(value);
        // Before preparation it is enough to store the count, since _prepare_obj builds the grid
        // from it.
        if (isPrepared())
            updateZoom(false);
        return true;
    }
    if (key == "wr_normalmap")
    {
        m_strNormalMap = value;
        m_render.setNormalMapName(value);
        return true;
    }
    if (key == "wr_foammap")
    {
        m_strFoamMap = value;
        m_render.setFoamMapName(value);
        return true;
    }
    if (key == "oc_wavedirect")
    {
        // Not copied to the render: update reads the direction on each call, so a change takes
        // effect at the next step.
        m_waveDirection = StringUtil::ParseVec2(value);
        return true;
    }
    if (key == "oc_shorecolor" || key == "oc_seacolor")
    {
        // All four components are kept for getPropertyValue, but copyToRender passes on only the
        // first three.
        parseOceanColor(value, key == "oc_shorecolor" ? m_shoreColor : m_seaColor);
        copyToRender();
        return true;
    }
    if (key == "oc_higheffective")
    {
        m_bHighEffect = StringUtil::ParseBool(value);
        if (isPrepared())
        {
            chooseQueue();
            rebuildGrid();
        }
        return true;
    }
    static const OceanFloatKey Floats[] = {
        {"oc_phasest", &OceanObject::m_fPhaseSteepness},  {"oc_amplitudes", &OceanObject::m_fAmplitudes},
        {"oc_waveheightscale", &OceanObject::m_fWaveHeightScale}, {"oc_wavespeed", &OceanObject::m_fWaveSpeed},
        {"oc_gridsize", &OceanObject::m_fGridSize},        {"oc_flowuscale", &OceanObject::m_fFlowUScale},
        {"oc_flowvscale", &OceanObject::m_fFlowVScale},    {"wr_depthscale", &OceanObject::m_fDepthScale},
        {"oc_fresnelparam", &OceanObject::m_fFresnelParam}, {"oc_normalblend", &OceanObject::m_fNormalBlend}};
    for (const OceanFloatKey& entry : Floats)
        if (key == entry.key)
        {
            this->*entry.field = StringUtil::ParseFloat(value);
            // Must come before updateZoom, because buildGrid takes the cell size from the render's
            // gridSize, not from this object.
            copyToRender();
            if (key == "oc_gridsize" && isPrepared())
                updateZoom(false);
            return true;
        }
    return false;
}

// Leaves alone the elements others own: waveScale[0] and [1] are clocks moved by update, and
// waveParam[0] and [1] are set by buildGrid.
void OceanObject::copyToRender()
{
    for (int i = 0; i < 3; ++i)
    {
        m_render.shoreColor[i] = m_shoreColor[i];
        m_render.seaColor[i] = m_seaColor[i];
    }
    m_render.oceanParam[0] = m_fPhaseSteepness;
    m_render.oceanParam[1] = m_fAmplitudes;
    m_render.oceanParam[2] = m_fWaveHeightScale;
    m_render.oceanParam[3] = m_fFresnelParam;
    m_render.waveScale[2] = m_fFlowUScale;
    m_render.waveScale[3] = m_fFlowVScale;
    m_render.waveParam[2] = m_fDepthScale;
    m_render.waveParam[3] = m_fNormalBlend;
    m_render.gridSize = m_fGridSize;
}

bool OceanObject::_load_obj()
{
    // A render that already has either texture counts as loaded, so a second call changes nothing
    // and returns false.
    if (m_render.getNormalTexture() != nullptr || m_render.getFoamTexture() != nullptr)
        return false;
    m_render.setNormalMapName(m_strNormalMap);
    m_render.setFoamMapName(m_strFoamMap);
    m_render.loadTextures();
    m_render.setOrigin(m_position);
    copyToRender();
    return true;
}

// Without a scene the terrain is null, and each vertex then gets the no-ground depth.
void OceanObject::rebuildGrid()
{
    m_render.buildGrid(m_position, m_nHalfGridCount, m_pScene != nullptr ? m_pScene->getTerrain() : nullptr);
}

bool OceanObject::_prepare_obj()
{
    // An existing node is kept. Without a manager or root node both pointers stay null, and the
    // preparation goes on.
    if (m_pNode == nullptr)
    {
        const SceneManager* manager = SceneManager::Instance();
        m_pParentNode = manager != nullptr ? manager->getRootSceneNode() : nullptr;
        m_pNode = m_pParentNode != nullptr ? m_pParentNode->createChild() : nullptr;
    }
    m_render.bindTextures();
    chooseQueue();
    // Has to precede updateZoom: the grid build calls initMaterial, which makes no render input
    // without a material, and then nothing is uploaded.
    m_render.setMaterial(createMaterial(getQueueName()).get());
    placeNode();
    // The inverse takes a world-space ray into the object's space, where hitTest has its sphere
    // about the origin.
    m_hitTestMatrix = getWorldMatrix().inverted();
    updateZoom(false);
    const Root* root = Root::Instance();
    // The editor keeps the arrays because updateDepths works on the vertices; elsewhere, or with
    // no Root, they are emptied once uploaded.
    if (root == nullptr || !root->isEditor())
        m_render.freeCpuArrays();
    updateCubeMap();
    return true;
}

void OceanObject::updateCubeMap()
{
    SceneManager* manager = SceneManager::Instance();
    if (manager == nullptr)
        return;
    SceneManager::SkyState sky;
    manager->getSkyInfo(sky);
    m_render.setCubeMap(sky.skyTextureFrom != nullptr ? sky.skyTextureFrom : manager->getDefaultSkyboxTexture());
}

void OceanObject::_unprepare_obj()
{
    // The node is destroyed through the parent that created it. Clearing both pointers lets a
    // later _prepare_obj create a new one.
    if (m_pNode != nullptr && m_pParentNode != nullptr)
        m_pParentNode->destroyChild(m_pNode);
    m_pNode = nullptr;
    m_pParentNode = nullptr;
    m_render.releaseResources();
}

// The order matters: the box is known only after the rebuild, and the scene must see the new box
// when it attaches the object again. The add argument has no effect.
void OceanObject::updateZoom(bool add)
{
    (void)add;
    rebuildGrid();
    m_worldBox = m_render.getWorldBox();
    if (m_pScene != nullptr)
        m_pScene->reAttachZoom(this);
}

void OceanObject::update(std::int32_t elapsedMilliseconds)
{
    if (!isPrepared())
        return;
    // Milliseconds become seconds scaled by the wave speed: 16 ms at the default 0.125 gives a
    // step of 0.002.
    const float step = float(elapsedMilliseconds) * 0.001f * m_fWaveSpeed;
    m_render.waveScale[0] += step;
    m_render.waveScale[1] += step;
    m_render.waveMovement[0] += step * m_waveDirection.x;
    m_render.waveMovement[1] += step * m_waveDirection.y;
    // On reaching 1,000,000 a clock drops by 2,000,000 to about -1,000,000, so it then runs
    // through the whole range before wrapping again.
    for (int i = 0; i < 2; ++i)
        if (m_render.waveScale[i] >= ClockWrap)
            m_render.waveScale[i] -= 2.0f * ClockWrap;
}

bool OceanObject::render()
{
    const SceneManager* manager = SceneManager::Instance();
    // Copied on each call because u_nearfarclip reads these two floats by address. Without a
    // camera the last values stay.
    if (const CameraMain* camera = manager != nullptr ? manager->getMainCamera() : nullptr)
    {
        m_render.nearFarClip[0] = camera->getNearClip();
        m_render.nearFarClip[1] = camera->getFarClip();
    }
    // Skips a grid whose buffers were not made; the result is true either way.
    if (m_render.isBuilt())
        m_render.addToRenderQueue();
    return true;
}

bool OceanObject::hitTest(const Ray& ray, float& distance) const
{
    distance = 0.0f;
    Ray local = ray;
    local.transform(m_hitTestMatrix);
    float hit = 0.0f;
    // The negated comparison also rejects a NaN distance. On a miss, distance keeps the 0 set
    // above.
    if (!local.intersectsSphere(Sphere(Vector3(0.0f, 0.0f, 0.0f), HitSphereRadius), hit) || !(hit > OceanNearestHit))
        return false;
    distance = hit;
    return true;
}

void OceanObject::updateDepths()
{
    const Scene* scene = m_pScene;
    // The scene pointer is captured by value and may be null. False reports that no ground was
    // found, and ground is then left untouched.
    m_render.updateDepths([scene](const Vector3& at, float& ground) {
        Vector3 found;
        if (scene == nullptr || !scene->getGroundPosition(at, found, false))
            return false;
        ground = found.y;
        return true;
    });
}

// Appends to the list without clearing it, marking each key true.
void OceanObject::getPropertyList(std::vector<std::pair<String, bool>>& list) const
{
    for (const auto& [key, type] : OceanPropertyKeys)
        list.emplace_back(key, true);
}

// On an unknown key type is left unchanged.
bool OceanObject::getPropertyType(const String& key, std::int32_t& type) const
{
    for (const auto& [name, code] : OceanPropertyKeys)
        if (key == name)
        {
            type = code;
            return true;
        }
    return false;
}

// Has a branch for each key in OceanPropertyKeys. A new property needs an entry there, one here
// and handling in setProperty; an unknown key leaves text unchanged.
bool OceanObject::getPropertyValue(const String& key, String& text) const
{
    const auto floatText = [](float value) { return StringUtil::ToStringFloat(value, 6, 0, ' ', false); };
    if (key == "rw_halfgridnum")
        text = StringUtil::ToStringUInt(m_nHalfGridCount);
    else if (key == "wr_normalmap")
        text = m_strNormalMap;
    else if (key == "wr_foammap")
        text = m_strFoamMap;
    else if (key == "oc_phasest")
        text = floatText(m_fPhaseSteepness);
    else if (key == "oc_amplitudes")
        text = floatText(m_fAmplitudes);
    else if (key == "oc_waveheightscale")
        text = floatText(m_fWaveHeightScale);
    else if (key == "oc_wavespeed")
        text = floatText(m_fWaveSpeed);
    else if (key == "oc_wavedirect")
        text = StringUtil::ToStringVec2(m_waveDirection);
    else if (key == "oc_gridsize")
        text = floatText(m_fGridSize);
    else if (key == "oc_shorecolor")
        text = oceanColorText(m_shoreColor);
    else if (key == "oc_seacolor")
        text = oceanColorText(m_seaColor);
    else if (key == "oc_flowuscale")
        text = floatText(m_fFlowUScale);
    else if (key == "oc_flowvscale")
        text = floatText(m_fFlowVScale);
    else if (key == "wr_depthscale")
        text = floatText(m_fDepthScale);
    else if (key == "oc_fresnelparam")
        text = floatText(m_fFresnelParam);
    else if (key == "oc_normalblend")
        text = floatText(m_fNormalBlend);
    else if (key == "oc_higheffective")
        text = StringUtil::ToStringBool(m_bHighEffect);
    else
        return false;
    return true;
}
}
