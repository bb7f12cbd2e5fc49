#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneState.h"
#include "engine/scenerender/RenderQueueIndex.h"
#include "engine/script/NativeCharge.h"
#include "engine/util/Singleton.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
class AbstractScene;
class Camera;
class CameraMain;
class ManualRenderListener;
class RenderQueue;
class FrameScene;
class GameObject;
class SceneNode;
class ShadowMap;
class Texture;

// The engine's one scene manager: the fixed engine cameras, the render queues in drawing order,
// the root scene node, the scene being shown, the shadow map, and the lighting, sky and fog
// values that every material binds by address (each member keeps its place for the manager's
// life, and materials read it again at every upload). The root and the materials below the
// render core reach it as its SceneState. Main thread only.
class SceneManager final : public SceneState, public Singleton<SceneManager>
{
public:
    // A day-time key frame of the scene lights: main-light direction, main, sub and ambient
    // colours, brightness (r, g, b each), start hour and duration in hours.
    struct LightKeyFrame
    {
        float mainLightDir[3];
        float mainLightColor[3];
        float subLightColor[3];
        float ambientColor[3];
        float brightness[3];
        float startHour;
        float duration;
    };

    // The same for the actor lights, without a direction.
    struct ActorLightKeyFrame
    {
        float mainLightColor[3];
        float subLightColor[3];
        float ambientColor[3];
        float brightness[3];
        float startHour;
        float duration;
    };

    // One sky texture with its day-time window. faceNames holds one name or six cube faces.
    struct SkyInfo
    {
        Texture* texture = nullptr;
        float startHour = 0.0f;
        float duration = 0.0f;
        float skyParam = 0.0f;
        StringVector faceNames;

        void createTexture();
        void releaseTexture();
    };

    // What the sky readers get: the two textures blended, the rotation and the blend.
    struct SkyState
    {
        Texture* skyTextureFrom = nullptr;
        Texture* skyTextureTo = nullptr;
        Matrix4 skyRotation;
        float skyParamBlended = 0.0f;
        float skyBlend = 0.0f;
        std::int32_t currentSkyIndex = -1;
        std::int32_t fixedSkyIndex = -1;
        float finalSkyColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    };

    // The steps of the tessellation manager and the render-stage manager that the scene passes
    // call; empty until those managers install theirs.
    struct RenderHooks
    {
        // Opaque tessellated geometry and sky; the eye position is refreshed before it.
        std::function<void(bool drawSkyObjects)> endRender1;
        std::function<void()> endRender2;
        std::function<void()> endRender3;
        std::function<void(std::int32_t first, std::int32_t second)> renderBetween;
        std::function<void(std::int32_t stage, bool enabled)> setRenderStageEnable;
        // Present while the query-object manager exists.
        std::function<void(std::int32_t mask)> renderQueryObjects;
        // Lets the actor manager free the body parts it held back while the queues drew.
        std::function<void()> clearActorRenderingFlag;
    };

    enum Switch
    {
        SwitchLerp = 0,
        SwitchHideName = 1,
        SwitchHideOtherPlayers = 2,
        SwitchHideSelf = 3,
        SwitchHidePlayerOnly = 4,
        SwitchUseXRay = 8,
        SwitchOceanHigh = 10,
        SwitchSceneFollowAmbientLight = 11,
        SwitchCount = 16
    };

    static constexpr std::int32_t PointLightSlotCount = 4;
    static constexpr std::int32_t VirtualLightIdSetCount = 3;
    // An open slot holding this id holds no light.
    static constexpr std::int32_t NoLightId = 2147483647;
    static constexpr std::uint32_t SkyTextureUsage = 36;

    SceneManager();
    virtual ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Queues, cameras, listener, default lights, fog and the root node, then one update.
    bool initialize();
    // Reads "RenderQueueDefine.json" and appends its queues in drawing order.
    void initRenderQueueGroup();
    // By a name index: a name asked every frame builds no string and walks no list.
    RenderQueue* getRenderQueue(std::string_view name) const;
    // The same for a caller that asks one name every frame: its answer is kept in `remembered`
    // while the list stays as it was.
    RenderQueue* getRenderQueue(std::string_view name, RenderQueueIndex::Remembered& remembered) const
    {
        const std::size_t at = m_queueIndex.find(m_renderQueues, name, remembered);
        return at == RenderQueueIndex::npos ? nullptr : m_renderQueues[at];
    }
    // 0 for an absent name, the same as the first queue.
    std::uint8_t getRenderQueueIndex(std::string_view name) const;
    // Unchanged while the queue list is, and never the same for two lists: a caller keeping
    // positions of the list reads them again when it changes.
    std::uint64_t getRenderQueueReading() const { return m_queueIndex.reading(m_renderQueues); }
    // Changed only through the list's own calls, which every remembered answer sees at once.
    RenderQueueList& getRenderQueues() { return m_renderQueues; }
    const RenderQueueList& getRenderQueues() const { return m_renderQueues; }
    // Releases what initialize built, while the renderer still lives.
    void shutdown();

    // Updates every main camera and runs its shake by the last frame time.
    void update(std::uint32_t lastFrameMilliseconds) override;
    void updateScene();
    void setCurrentScene(FrameScene* scene) { m_pCurrentScene = scene; }
    FrameScene* getCurrentScene() const { return m_pCurrentScene; }
    // Clears the current scene only when it is that one.
    void unsetCurrentScene(FrameScene* scene);
    // Back from the current scene's unzoned objects into its zones (ocean objects that moved).
    void reAttachGameObject(GameObject* object);
    void setAbstractScene(AbstractScene* scene) { m_pAbstractScene = scene; }
    AbstractScene* getAbstractScene() const { return m_pAbstractScene; }

    CameraMain* getMainCamera() const { return m_pMainCamera; }
    Camera* getDepthMapCamera() const { return m_pDepthMapCamera; }
    Camera* getCamera2D() const { return m_pCamera2D; }
    Camera* getGuiCamera() const { return m_pGuiCamera; }
    void setGuiCamera(Camera* camera) { m_pGuiCamera = camera; }
    SceneNode* getRootSceneNode() const { return m_pRootSceneNode; }
    ManualRenderListener* getSceneBeginListener() const { return m_pSceneBeginListener; }

    ShadowMap** getShadowMap() { return &m_pShadowMap; }
    Texture* getShadowDepthTexture() const;
    void updateShadowCamera();
    void addCameraShake(float delay, float amplitude, float duration, std::int32_t repeatCount,
                        std::int32_t type);
    void addCameraShake(float delay, const Vector3& amplitude, float duration, std::int32_t repeatCount);
    float getEntityShadowDistance() const { return m_fEntityShadowDistance; }
    void setEntityShadowDistance(float distance) { m_fEntityShadowDistance = distance; }

    bool getSwitch(Switch which) const { return m_switches[which]; }
    void setSwitch(Switch which, bool on) { m_switches[which] = on; }
    RenderHooks& renderHooks() { return m_renderHooks; }

    // The render passes the render stages call.
    void renderScene();
    void renderSceneQueues();
    void renderSceneBeforeViewportLOD();
    void renderSceneInViewportLOD();
    void renderSceneAfterViewportLOD();
    void renderShadowMap();
    void renderQueueActorTransparentNearestSlice(bool keepDestinationAlpha);
    // 1 for a renderable more than 64 units in front of the camera while viewport LOD is on.
    // Asked for every queued entity every frame: the depth, in hand, is tested before the switch.
    static std::int32_t getViewportLodKey(float viewDepth)
    {
        return viewDepth < ViewportLodFarDepth && isViewportLodOn() ? 1 : 0;
    }
    static constexpr float ViewportLodFarDepth = -64.0f;

    // Scene, actor and UI-actor light sets. Directions are normalised when longer than 1e-8;
    // the sub light mirrors the main light about the vertical axis.
    void setMainLightDir(float x, float y, float z);
    // Also the actor set's colour of the same kind.
    void setMainLightColor(const float color[4]);
    void setMainLightSpecular(const float color[4]);
    void setSubLightColor(const float color[4]);
    // Both ambient copies: the scene's and the actors'.
    void setAmbientColor(const float color[4]);
    // The actors' brightness is 0.2 brighter on red, green and blue.
    void setBrightness(const float color[4]);
    void setActorMainLightColor(const float color[4]);
    void setActorMainLightSpecular(const float color[4]);
    void setActorSubLightColor(const float color[4]);
    void setActorAmbientColor(const float color[4]);
    void setActorBrightness(const float color[4]);
    void setUiActorMainLightDir(float x, float y, float z);
    void setUiActorMainLightColor(const float color[4]);
    void setUiActorSubLightColor(float r, float g, float b);
    void setUiActorAmbientColor(const float color[4]);
    void setUiActorBrightness(const float color[4]);
    void setAmbientStrength(float strength) { m_lights.ambientStrength = strength; }

    // Hemispherical ambient and the directional light.
    void setAmbientLightColor(const float color[4]);
    void setAmbientSkyColor(const float color[4]);
    void setAmbientEquatorColor(const float color[4]);
    void setAmbientLightIntensity(float intensity) { m_lights.ambientLightIntensity = intensity; }
    void setDirLightDir(float x, float y, float z);
    void setDirLightColor(const float color[4]);
    void setDirLightIntensity(float intensity) { m_lights.dirLightIntensity = intensity; }

    // Virtual lights: a slot index names the record of the id open in that slot. A slot whose
    // id has no record, or an index out of range (negative included), fails with an ERROR line
    // and a null or false result and changes nothing.
    const PointLight* getPointLight(std::int32_t index) const;
    const SpotLight* getSpotLight(std::int32_t index) const;
    bool setPointLightPos(std::int32_t index, const Vector3& position);
    bool setPointLightColor(std::int32_t index, const float color[4]);
    bool setPointLightIntensity(std::int32_t index, float intensity);
    // Also the attenuation that follows from the radius.
    bool setPointLightRadius(std::int32_t index, float radius);
    bool setPointLightConstant(std::int32_t index, float value);
    bool setPointLightLinear(std::int32_t index, float value);
    bool setPointLightQuadratic(std::int32_t index, float value);
    bool setSpotLightPos(std::int32_t index, const Vector3& position);
    bool setSpotLightDir(std::int32_t index, const Vector3& direction);
    bool setSpotLightColor(std::int32_t index, const float color[4]);
    bool setSpotLightIntensity(std::int32_t index, float intensity);
    bool setSpotLightRadius(std::int32_t index, float radius);
    // The angle in degrees and the two cosines that follow from it.
    bool setSpotLightAngle(std::int32_t index, float degrees);
    bool setSpotLightConstant(std::int32_t index, float value);
    bool setSpotLightLinear(std::int32_t index, float value);
    bool setSpotLightQuadratic(std::int32_t index, float value);
    bool setSpotLightCutOff(std::int32_t index, float value);
    bool setSpotLightOuterCutOff(std::int32_t index, float value);

    // The record of an id, or the default record when it has none.
    PointLight getVirtualPointLight(std::int32_t id) const;
    SpotLight getVirtualSpotLight(std::int32_t id) const;
    std::vector<std::int32_t> getVirtualPointLightIDList() const;
    std::vector<std::int32_t> getVirtualSpotLightIDList() const;
    const std::unordered_map<std::int32_t, PointLight>& getVirtualPointLightList() const { return m_virtualPointLights; }
    const std::unordered_map<std::int32_t, SpotLight>& getVirtualSpotLightList() const { return m_virtualSpotLights; }
    // Negative ids are ignored by the five record setters.
    void setVirtualPointLight(std::int32_t id);
    // As the spot form: intensity 1, radius 5, direction zero; the first and third colours are
    // not kept.
    void setVirtualPointLight(std::int32_t id, const Vector3& position, const float firstColor[4],
                              const float color[4], const float thirdColor[4], float constant, float linear,
                              float quadratic);
    // The first and third colours are not kept.
    void setVirtualSpotLight(std::int32_t id, const Vector3& position, const Vector3& direction, float cutOff,
                             float outerCutOff, const float firstColor[4], const float color[4],
                             const float thirdColor[4], float constant, float linear, float quadratic);
    void setVirtualPointLightInfo(std::int32_t id, const PointLight& light);
    void setVirtualSpotLightInfo(std::int32_t id, const SpotLight& light);
    // A script's calls: the record or open id a call makes for a new id keeps the charge, of at
    // least what scriptPointLightBytes, scriptSpotLightBytes or scriptOpenIdBytes answered
    // before; a record until its state closes (forgetScriptLightsOf), an open id until it is
    // closed or its state closes. A call that finds its id drops the charge. The editor and the
    // light parameter files fill the same maps through the uncharged forms.
    void setVirtualPointLight(std::int32_t id, const Vector3& position, const Color& firstColor, const Color& color,
                              const Color& thirdColor, float constant, float linear, float quadratic,
                              LUA_REGISTER::NativeCharge charge);
    void setVirtualSpotLight(std::int32_t id, const Vector3& position, const Vector3& direction, float cutOff,
                             float outerCutOff, const Color& firstColor, const Color& color, const Color& thirdColor,
                             float constant, float linear, float quadratic, LUA_REGISTER::NativeCharge charge);
    void openVirtualLightIds(std::int32_t set, const std::vector<std::int32_t>& ids,
                             LUA_REGISTER::NativeCharge charge);
    // What a script's call would add: nothing for an id that has its record or is open already.
    std::size_t scriptPointLightBytes(std::int32_t id) const;
    std::size_t scriptSpotLightBytes(std::int32_t id) const;
    std::size_t scriptOpenIdBytes(std::int32_t set, const std::vector<std::int32_t>& ids) const;
    // Before L's state closes: the records its scripts made are removed and the ids they opened
    // closed, with their charges, so that a game's lights end with its scripts. Whatever the
    // editor changed of such a record since goes too: it writes every record it shows.
    void forgetScriptLightsOf(lua_State* L);
    void setOpenVirtualPointLightIds(const std::vector<std::int32_t>& ids);
    void setOpenVirtualSpotLightIds(const std::vector<std::int32_t>& ids);
    // Slots 1 to 3 move down one; the new id goes into slot 3.
    void pushVirtualPointLightId(std::int32_t id);
    void refreshVirtualLights();
    // Replaces the id open in the first point-light slot.
    void setFirstVirtualPointLightId(std::int32_t id);
    // Set indices outside the three sets are ignored.
    void openVirtualLightIds(std::int32_t set, const std::vector<std::int32_t>& ids);
    void closeVirtualLightIds(std::int32_t set, const std::vector<std::int32_t>& ids);
    bool containsVirtualLightOpenIds(std::int32_t id) const;
    // Empty for a set index outside the sets.
    std::set<std::int32_t> getVirtualLightIds(std::int32_t set) const;
    const std::vector<std::set<std::int32_t>>& getVirtualLightIdSets() const { return m_virtualLightIdSets; }

    // The area light; an index other than 0 is ignored.
    bool setAreaLightPosition(std::int32_t index, const Vector3& position);
    bool setAreaLightDirection(std::int32_t index, const Vector3& direction);
    bool setAreaLightColor(std::int32_t index, const float color[4]);
    bool setAreaLightIntensity(std::int32_t index, float intensity);
    bool setAreaLightRadius(std::int32_t index, float radius);
    bool setAreaLightAngle(std::int32_t index, float degrees);
    bool setAreaLightSize(std::int32_t index, float width, float height);

    void initDefaultLights();
    // The stable order by start hour keeps records of equal hours in insertion order.
    void addLight(const LightKeyFrame& light);
    void clearLights() { m_lightKeyFrames.clear(); }
    void addActorLight(const ActorLightKeyFrame& light);
    void clearActorLights() { m_actorLightKeyFrames.clear(); }
    const std::vector<LightKeyFrame>& getLightKeyFrames() const { return m_lightKeyFrames; }
    const std::vector<ActorLightKeyFrame>& getActorLightKeyFrames() const { return m_actorLightKeyFrames; }
    // Blend the light sets by the hour of the world time (ticks, 24000 a day).
    void onLightUpdate(float frameStep, std::int64_t worldTime);
    void onActorLightUpdate(float frameStep, std::int64_t worldTime);
    // The 200-frame transition between the two lighting presets that the lerp switch starts.
    void updateLightLerp(std::uint32_t frame) override;

    // Sky.
    void addSky(const StringVector& faceNames, float startHour, float duration, float skyParam);
    bool setSkyMode(std::int32_t mode);
    std::int32_t getSkyMode() const { return m_nSkyMode; }
    void clearSky();
    void onSkyUpdate(float frameStep, std::int64_t worldTime);
    void getSkyInfo(SkyState& info) const { info = m_sky; }
    const SkyState& getSkyState() const { return m_sky; }
    const std::list<SkyInfo>& getSkies() const { return m_skies; }
    void setSkyRotate(const Vector3& anglesPerStep, std::int32_t value);
    void setSkyBoxTexSize(std::int32_t size);
    void setSkyBoxTexPixFmt(std::int32_t format) { m_nSkyBoxTexPixelFormat = format; }
    std::int32_t getSkyBoxArraySize() const { return static_cast<std::int32_t>(m_skies.size()); }
    std::int32_t setSkyBoxArrayCurIndex(std::int32_t index);
    std::int32_t getSkyBoxArrayCurIndex() const;
    void setSkyColor(const float color[4]);
    const float* getSkyColor() const { return m_skyColor; }
    void setSkyBrightness(float brightness) { m_fSkyBrightness = brightness; }
    float getSkyBrightness() const { return m_fSkyBrightness; }
    Texture* getDefaultSkyboxTexture();
    void setEnvironmentMap(Texture* texture);
    Texture* getEnvironmentMap() const { return m_pEnvironmentMap; }

    // Fog and the render origin.
    void setFogParam(float start, float end, float density, float minColor);
    void setFogColor(const float color[4]);
    // Type 1 defines "NEW_FOG" in every shader program, others remove it; an unchanged type
    // is not applied again, nor any while no actor manager installed its hook.
    void setFogType(std::int32_t type);
    void setDeltaPosition(const Vector3& delta);
    const Vector3& getDeltaPosition() const { return m_deltaPosition; }
    void updateEyePosition();
    // The eye position of the last refresh, for other threads: one consistent copy a call.
    Vector3 getPublishedEyePosition() const;

    // Scene settings.
    void setEnableLightBake(bool on);
    // Sets (true) or removes the actors' "BAKE_LIGHT" macro through the hook.
    void setEnableBakeLight(bool on);
    void setBakeFilename(const String& name) { m_strBakeFilename = name; }
    // The name set, or the last folder of the root path followed by "_bake.json".
    String getBakeFilename() const;

    // The last folder of a root path that ends with a separator ("" otherwise), then
    // "_bake.json".
    static String bakeFilenameOfRootPath(String path);

    // Set by the actor manager while it exists: set (true) or remove a macro with value -1 on
    // every shader program, or on every actor shader program.
    std::function<void(const String& macro, bool set)> programMacroHook;
    std::function<void(const String& macro, bool set)> actorMacroHook;
    // Forwards to the light-bake manager while one exists.
    void loadBakeFile(const String& file, bool append);

    LightBlock& lights() override { return m_lights; }
    const LightBlock& lights() const { return m_lights; }
    FogBlock& fog() override { return m_fog; }
    const FogBlock& fog() const { return m_fog; }
    SceneSettings& sceneSettings() override { return m_sceneSettings; }
    const SceneSettings& sceneSettings() const { return m_sceneSettings; }
    Matrix4* shadowMatrices() override { return m_shadowMatrices; }
    float* shadowCascadeValues() override { return m_shadowCascadeValues; }
    float* shadowImageSizes() override { return m_shadowImageSizes; }

private:
    // The root's viewport-LOD switch; off without a root.
    static bool isViewportLodOn()
    {
        const Root* root = Root::Instance();
        return root != nullptr && root->isViewportLod();
    }
    // "(rs)Render3": the third tess pass, the nearest transparent slice, the actors' rendering
    // flag and the scene's reset for the next frame.
    void finishScenePasses();
    void refreshPointSlots();
    void refreshSpotSlot();
    PointLight* pointLightOfSlot(std::int32_t index);
    SpotLight* spotLightOfSlot(std::int32_t index);
    bool changePointSlot(std::int32_t index, const std::function<void(PointLight&)>& change);
    bool changeSpotSlot(std::int32_t index, const std::function<void(SpotLight&)>& change);
    bool changeAreaLight(std::int32_t index, const std::function<void(AreaLight&)>& change);
    bool hasLightIdSet(std::int32_t set) const
    {
        return set >= 0 && set < static_cast<std::int32_t>(m_virtualLightIdSets.size());
    }
    using ScriptCharges = std::unordered_map<std::int32_t, LUA_REGISTER::NativeCharge>;
    // The charge stays, by the record's id, when the call it came with made the record: the
    // count it grew went up.
    static void keepLightChargeOfNew(ScriptCharges& charges, std::int32_t id, std::size_t countBefore,
                                     std::size_t countAfter, LUA_REGISTER::NativeCharge charge);
    void applySceneLight(const LightKeyFrame& light);
    void applyActorLight(const ActorLightKeyFrame& light);

    bool m_switches[SwitchCount] = {};
    CameraMain* m_pMainCamera = nullptr;
    Camera* m_pDepthMapCamera = nullptr;
    Camera* m_pCamera2D = nullptr;
    Camera* m_pGuiCamera = nullptr;
    SceneNode* m_pRootSceneNode = nullptr;
    FrameScene* m_pCurrentScene = nullptr;
    Vector3 m_deltaPosition{0.0f, 0.0f, 0.0f};
    LightBlock m_lights;
    std::unordered_map<std::int32_t, PointLight> m_virtualPointLights;
    std::unordered_map<std::int32_t, SpotLight> m_virtualSpotLights;
    std::vector<std::set<std::int32_t>> m_virtualLightIdSets;
    // Of the light records scripts made, by id.
    ScriptCharges m_scriptPointLightCharges;
    ScriptCharges m_scriptSpotLightCharges;
    // Of the ids scripts opened, by set and id.
    std::vector<std::map<std::int32_t, LUA_REGISTER::NativeCharge>> m_scriptOpenIdCharges;
    FogBlock m_fog;
    mutable std::mutex m_publishedEyeMutex;
    Vector3 m_publishedEye{0.0f, 0.0f, 0.0f};
    Matrix4 m_shadowMatrices[ShadowCascadeCount];
    float m_shadowCascadeValues[ShadowCascadeCount] = {0.0f, 0.0f, 0.0f, 0.0f};
    SceneSettings m_sceneSettings;
    float m_shadowImageSizes[ShadowTexSizeLevelCount] = {0.0f, 0.0f, 0.0f, 0.0f};
    String m_strBakeFilename;
    RenderQueueList m_renderQueues;
    mutable RenderQueueIndex m_queueIndex;
    std::list<SkyInfo> m_skies;
    Vector3 m_skyRotateAngles{0.0f, 0.0f, 0.0f};
    SkyState m_sky;
    float m_skyColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fSkyBrightness = 1.0f;
    std::int32_t m_nSkyRotateValue = 0;
    float m_skyBoxTexSize[2] = {-1.0f, -1.0f};
    std::int32_t m_nSkyBoxTexPixelFormat = -1;
    std::vector<LightKeyFrame> m_lightKeyFrames;
    std::vector<ActorLightKeyFrame> m_actorLightKeyFrames;
    std::int32_t m_nSkyMode = 1;
    Texture* m_pDefaultSkyboxTexture = nullptr;
    Texture* m_pEnvironmentMap = nullptr;
    ManualRenderListener* m_pSceneBeginListener = nullptr;
    AbstractScene* m_pAbstractScene = nullptr;
    ShadowMap* m_pShadowMap = nullptr;
    float m_fEntityShadowDistance = 32.0f;
    RenderHooks m_renderHooks;
    // The lerp transition: whether the switch was seen, its last state, start frame, direction.
    bool m_bLerpSeen = false;
    bool m_bLerpState = false;
    bool m_bLerpStarted = false;
    bool m_bLerpForward = true;
    std::uint32_t m_nLerpStartFrame = 0;
};
}
