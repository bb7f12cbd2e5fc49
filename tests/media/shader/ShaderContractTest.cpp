// Every program of the engine's definitions file against what its drawing code sends: it
// compiles and links through the program manager; its active attributes and uniforms are names
// the drawing code gives, with the GL types they imply, on the units it binds; those that carry
// the shading are active.
#include "LitProgramContracts.h"
#include "MediaShaderTest.h"

#include "tests/engine/gles2/GLES2ProgramInterface.h"

#include "engine/gles2/GLES2ShaderProgram.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace ZEPH
{
namespace
{
// The deferred lighting's values by name, with the GL type each implies; the members of the
// light arrays are named as its material builds them.
std::map<std::string, GLenum> deferredLightingTypes()
{
    // GL reports the members of a uniform struct one by one, so a key is the full dotted path,
    // such as ambientLight.skyColor. GL_INT for blinn, hdr and reinhard means the shader declares
    // them int; a bool would be reported as GL_BOOL and fail the type check.
    std::map<std::string, GLenum> types = {
        {"inverseVPMatrix", GL_FLOAT_MAT4},
        {"viewPos", GL_FLOAT_VEC3},
        {"ambientLight.equatorColor", GL_FLOAT_VEC3},
        {"ambientLight.skyColor", GL_FLOAT_VEC3},
        {"ambientLight.intensity", GL_FLOAT},
        {"dirLight.direction", GL_FLOAT_VEC3},
        {"dirLight.color", GL_FLOAT_VEC3},
        {"dirLight.intensity", GL_FLOAT},
        {"blinn", GL_INT},
        {"hdr", GL_INT},
        {"reinhard", GL_INT},
        {"exposure", GL_FLOAT},
        {"gamma", GL_FLOAT},
        {"useShadow", GL_FLOAT},
        {"lightSpaceMatrix", GL_FLOAT_MAT4},
        {"imageSize", GL_FLOAT},
        {"shadowIntensity", GL_FLOAT},
        {"farBounds", GL_FLOAT_VEC4},
        {"fogParam", GL_FLOAT_VEC4},
        {"ssaoIntensity", GL_FLOAT},
    };
    // Adds one light's members straight into the map, which is captured by reference. A point
    // light gets six names and a spot light nine, so with the 20 entries above the finished table
    // holds 20 + 4 * 6 + 9 = 53.
    const auto addLight = [&types](const std::string& light, bool spot) {
        types[light + ".position"] = GL_FLOAT_VEC3;
        types[light + ".color"] = GL_FLOAT_VEC3;
        for (const char* member : {".intensity", ".constant", ".linear", ".quadratic"})
            types[light + member] = GL_FLOAT;
        // A point light has no direction or cone, so a shader that reads pointLights[0].cutOff has
        // a name no table knows.
        if (!spot)
            return;
        types[light + ".direction"] = GL_FLOAT_VEC3;
        types[light + ".cutOff"] = GL_FLOAT;
        types[light + ".outerCutOff"] = GL_FLOAT;
    };
    // The indices run from pointLights[0] to pointLights[3]. This bound and the one spot light
    // must agree with the array sizes in the shader: an active pointLights[4].color would be an
    // unexpected name.
    for (int i = 0; i < 4; ++i)
        addLight("pointLights[" + std::to_string(i) + "]", false);
    addLight("spotLights[0]", true);
    return types;
}

// Gives the default GL type of each non-sampler name. A contract's own types are looked up first,
// so an entry here can be overridden for one program: inTexCoord is a vec2 here but a vec3 for the
// merged shadow casters.
std::map<std::string, GLenum> programValueTypes()
{
    std::map<std::string, GLenum> types = {
        {"inPosition", GL_FLOAT_VEC3},
        {"inColor", GL_FLOAT_VEC4},
        {"inTexCoord", GL_FLOAT_VEC2},
        {"inBrightness", GL_FLOAT_VEC4},
        {"matWVP", GL_FLOAT_MAT4},
        {"texelSize", GL_FLOAT_VEC4},
        {"farClip", GL_FLOAT},
        {"inBlendIndices", GL_FLOAT},
        {"boneMatRows", GL_FLOAT_VEC4},
        {"matVP", GL_FLOAT_MAT4},
        {"mergeWorldProj", GL_FLOAT_MAT4},
        {"alpha", GL_FLOAT_VEC4},
        {"densityAndOffset", GL_FLOAT_VEC4},
        {"inTexCoord1", GL_FLOAT_VEC2},
        {"distortionUVScaleOffset", GL_FLOAT_VEC4},
        {"a_threshold_time", GL_FLOAT_VEC4},
        {"gaussianFilter", GL_FLOAT_VEC4},
        {"resolution", GL_FLOAT_VEC2},
        {"offset", GL_FLOAT_VEC2},
        {"halfPixel", GL_FLOAT_VEC2},
        {"bloomParam", GL_FLOAT_VEC3},
        {"isAttenuation", GL_FLOAT},
    };
    // merge() moves over just the keys that are not there yet, so on a clash the list above would
    // win. It also gives other contracts the types of shared names such as fogParam and
    // lightSpaceMatrix, which is why BakeLight does not repeat the latter.
    types.merge(deferredLightingTypes());
    return types;
}
const std::map<std::string, GLenum> kTypes = programValueTypes();

// Every sampler is a 2-D sampler on the unit its material binds.
const std::map<std::string, GLint> kSamplerUnits = {
    {"texSampler", 0},
    {"texMaskSampler", 1},
    {"depthSampler", 1},
    {"currDepthSampler", 2},
    {"sceneColorSampler", 0},
    {"FilterAdditionalSampler", 1},
    {"texSampler0", 0},
    {"texSampler1", 1},
    {"texSampler_texture", 0},
    {"texSampler_texture_background", 1},
    {"texSamplerEye", 0},
    {"texSamplerMouse", 1},
    {"texSamplerCosmetics", 2},
    {"texSamplerTattoo", 3},
    {"texSamplerModel", 4},
    {"texGNormalRough", 0},
    {"texGAlbedoMetal", 1},
    {"texGDepth", 2},
    {"texSampler_depthmap", 3},
    {"texSSAO", 4},
    {"scSampler", 1},
    {"noiseSampler", 2},
    {"bloomFlagTexture", 1},
    {"texSampler2", 1},
    {"gDepthTexture", 0},
    {"gNormal", 1},
    {"ssaoInput", 0},
    {"depthTexture", 1},
};

// The programs whose contracts sit with the passes that draw them.
const std::set<std::string> kCheckedWithTheirPasses = {
    "mcSkined_Solid", "mcSkined_Transparent", "mcSkined_Enchant", "mcItem", "mcItemEnchant",
    "Tess_Fx",        "Tess_Snow",            "Tess_Line",        "Tess_Widget",   "Tess_Gizmo",
    "HelperForEditor", "Tess_PureColorBlock", "Primitive", "PrimitiveTexture", "Tess_Sky", "Tess_Cloud", "Tess_Glow",
    "Tess_Sun", "Tess_Skybox", "Tess_VolumetricCloud", "Tess_VolumetricCloudBlend",
    "IndicatorMesh",
    "FXAA", "DiffusionX", "DiffusionY", "BlurForEdge", "MotionBlur", "RadialBlur", "Vignette", "Glitch", "Lut",
    "PatternTorch", "PatternSpeedLine", "TopBottomCover"};

// What one program may and must expose. It is filled by braces in member order: allowed, required,
// types, units. The last two may be left out, and the common tables then decide alone.
struct Contract
{
    // The names the program may have active. One that the GLSL compiler drops is no error unless
    // it is required too. A required name has to be in this set as well, or the test fails either
    // way: active it is not allowed, inactive it is missing.
    std::set<std::string> allowed;
    // Those that carry the shading, which must be active.
    std::set<std::string> required;
    // Types of this program that differ from the common ones.
    std::map<std::string, GLenum> types = {};
    // Sampler units of this program that differ from the common ones.
    std::map<std::string, GLint> units = {};
};

// Takes the set by value, so the base set of the caller stays as it was and can be extended again
// for another program. Names already present are ignored.
std::set<std::string> with(std::set<std::string> names, std::initializer_list<const char*> more)
{
    names.insert(more.begin(), more.end());
    return names;
}

// Builds the contracts by program name. Each program of the definitions file needs an entry here
// unless it is in kCheckedWithTheirPasses or litContracts(). A program from those two must not be
// added here too: the test skips it before counting it, and the closing size comparison would
// fail.
std::map<std::string, Contract> contracts()
{
    const std::set<std::string> quad = {"inPosition", "inTexCoord"};
    // Makes a strict contract for a program drawn with a position and texture coordinate quad: the
    // allowed names are also the required ones. copy({"texSampler"}) demands exactly inPosition,
    // inTexCoord and texSampler, no more and no fewer.
    const auto copy = [&](std::initializer_list<const char*> uniforms) {
        const std::set<std::string> names = with(quad, uniforms);
        return Contract{names, names};
    };
    std::map<std::string, Contract> result = {
        {"UpdateRenderTarget", copy({"texSampler"})},
        {"FilterAdditional", copy({"sceneColorSampler", "FilterAdditionalSampler"})},
        {"UpdateRenderTargetWithDepth", copy({"texSampler", "depthSampler", "currDepthSampler"})},
        {"UpdateRenderTargetWithUpSample", copy({"texSampler", "depthSampler", "texelSize", "farClip"})},
        {"Blend_UI", copy({"texSampler0", "texSampler1"})},
        {"ActorFaceTexture",
         copy({"texSamplerEye", "texSamplerMouse", "texSamplerCosmetics", "texSamplerTattoo", "texSamplerModel"})},
        {"Irregular", {{"inPosition", "inColor", "matWVP"}, {"inPosition", "inColor", "matWVP"}}},
        {"GaussianBlur", copy({"texSampler", "gaussianFilter"})},
        {"DualKawaseBlurDownSample", copy({"texSampler", "resolution", "offset", "halfPixel"})},
        {"DualKawaseBlurUpSample", copy({"texSampler", "resolution", "offset", "halfPixel"})},
        {"PPBrightPass", copy({"texSampler", "bloomParam"})},
        {"PPBrightPassES3", copy({"texSampler", "bloomFlagTexture", "bloomParam"})},
        {"PPLDRComposition", copy({"texSampler", "texSampler2", "bloomParam", "isAttenuation"})},
        {"FetchBloomBlock", copy({"texSampler"})},
    };
    // Starts with the quad alone as allowed; the uniforms and samplers follow below. The required
    // names are a selection: pointLights[3].position asks for the last of the four point lights,
    // so a shader whose array holds only three fails.
    Contract lighting{quad,
                      with(quad, {"texGNormalRough", "texGAlbedoMetal", "texGDepth", "inverseVPMatrix", "viewPos",
                                  "ambientLight.skyColor", "dirLight.direction", "pointLights[3].position",
                                  "spotLights[0].outerCutOff", "useShadow", "lightSpaceMatrix", "fogParam", "hdr"})};
    // Only the names are needed, because the same entries were merged into kTypes and their types
    // are found there.
    for (const auto& [name, type] : deferredLightingTypes())
        lighting.allowed.insert(name);
    // Samplers are missing from the type table and must be added by hand. The shadow map and
    // texSSAO are allowed but not required, unlike the three G-buffer textures.
    lighting.allowed.insert({"texSampler_depthmap", "texSSAO", "texGNormalRough", "texGAlbedoMetal", "texGDepth"});
    result["DeferredLighting"] = lighting;

    const std::set<std::string> gui = {"inPosition", "inColor", "inTexCoord", "inBrightness", "matWVP", "texSampler"};
    // The same set without inBrightness. A program that does not read the brightness, such as
    // Font, passes, and one that does is still within the allowed names.
    const std::set<std::string> guiNeeds = {"inPosition", "inColor", "inTexCoord", "matWVP", "texSampler"};
    struct GuiProgram
    {
        const char* name;
        bool mask;
        bool brightness;
    };
    // Each row gives two contracts, so the nine rows make eighteen. The mask flag adds
    // texMaskSampler to both sets, while the brightness flag only turns an allowed name into a
    // required one.
    for (const GuiProgram& program : {GuiProgram{"UI", false, true}, GuiProgram{"UIMask", true, true},
                                      GuiProgram{"UIStack", false, true}, GuiProgram{"UIFade", false, true},
                                      GuiProgram{"UIGray", false, true}, GuiProgram{"UIBlackMask", false, false},
                                      GuiProgram{"UIDisable", false, true}, GuiProgram{"UIMaskDisable", true, true},
                                      GuiProgram{"Font", false, false}})
    {
        // For UIMask this gives seven allowed names and six required ones, and the brightness
        // below makes it seven of each.
        Contract contract{program.mask ? with(gui, {"texMaskSampler"}) : gui,
                          program.mask ? with(guiNeeds, {"texMaskSampler"}) : guiNeeds};
        if (program.brightness)
            contract.required.insert("inBrightness");
        result[program.name] = contract;
        // The alpha-test form has the very same contract, so an alpha reference sent as a uniform
        // of its own would be reported as an unexpected name.
        result[std::string(program.name) + "AlphaTest"] = contract;
    }

    const std::set<std::string> standard = {"inPosition", "inColor", "inTexCoord", "matWVP", "texSampler_texture"};
    for (const char* name : {"mcStandard", "mcStandardUI", "mcFontOld"})
        result[name] = {standard, standard};
    // The shadow casters: merged instances carry their number in a third texture coordinate.
    const std::set<std::string> plainCaster = {"inPosition", "matWVP"};
    const std::set<std::string> skinnedCaster = with(plainCaster, {"inBlendIndices", "boneMatRows"});
    // The merged caster takes matVP and mergeWorldProj in place of matWVP, so it is written out
    // and not derived from the plain caster. An active matWVP would fail here.
    const std::set<std::string> mergedCaster = {"inPosition", "inBlendIndices", "boneMatRows", "inTexCoord", "matVP",
                                                "mergeWorldProj"};
    // The ES3 forms must keep the interface of the plain ones; the loop makes six contracts from
    // three sets.
    for (const char* suffix : {"", "ES3"})
    {
        result[std::string("Shadow") + suffix] = {plainCaster, plainCaster};
        result[std::string("ShadowSkinned") + suffix] = {skinnedCaster, skinnedCaster};
        // The third brace is the program's own types: inTexCoord must be a vec3 here, where the
        // common table says vec2.
        result[std::string("ShadowSkinnedMerge") + suffix] = {mergedCaster, mergedCaster, {{"inTexCoord", GL_FLOAT_VEC3}}};
    }
    // The effect draw: its quads, and the sky's screen-mapped texture in place of the quad's.
    const std::set<std::string> effect = {"inPosition", "inColor", "inTexCoord", "matWVP", "texSampler"};
    // Leaves out inTexCoord, so a sky program that still reads the quad's coordinates fails as
    // having a name that is not sent.
    const std::set<std::string> sky = {"inPosition", "inColor", "matWVP", "texSampler", "densityAndOffset"};
    result["Effect"] = {with(effect, {"alpha"}), with(effect, {"alpha"})};
    result["EffectLocalScale"] = {with(effect, {"inTexCoord1"}), with(effect, {"inTexCoord1"})};
    result["EffectSky"] = {sky, sky};
    // The sky's screen-mapped texture has no coordinates for the local-scale pair to scale.
    result["EffectSkyLocalScale"] = {with(sky, {"inTexCoord1"}), sky};
    const std::set<std::string> distortion = {"inPosition", "inTexCoord", "matWVP", "texSampler", "scSampler",
                                              "noiseSampler", "distortionUVScaleOffset", "a_threshold_time"};
    result["DistortionEffect"] = {distortion, distortion};
    // The background sampler is expected on unit 1 and texSampler_texture on unit 0, both from the
    // common unit table.
    result["mcFont"] = {with(standard, {"texSampler_texture_background"}),
                        with(standard, {"texSampler_texture_background"})};
    // The studs: section squares and rectangles in world space, stud meshes in clip space.
    const std::set<std::string> stud = {"inPosition", "inColor", "inColor1", "matWVP", "fogParam", "brightnessColor"};
    // Shared by the three stud programs although none of them uses exactly these names. That does
    // no harm, since types are looked up by active name and an entry without an active name is
    // never read.
    const std::map<std::string, GLenum> studTypes = {{"inColor1", GL_FLOAT_VEC4},
                                                     {"cameraPos", GL_FLOAT_VEC3},
                                                     {"brightnessColor", GL_FLOAT_VEC4},
                                                     {"fogParam", GL_FLOAT_VEC4}};
    result["StudCircle"] = {with(stud, {"texSampler"}), with(stud, {"texSampler"}), studTypes};
    result["StudRectangle"] = {with(stud, {"cameraPos"}), with(stud, {"cameraPos"}), studTypes};
    const std::set<std::string> studMesh = {"inPosition", "inColor", "brightnessColor"};
    // A copy, so that the vec4 position below applies to the stud meshes alone and the squares and
    // rectangles keep the common vec3.
    std::map<std::string, GLenum> studMeshTypes = studTypes;
    studMeshTypes["inPosition"] = GL_FLOAT_VEC4;
    // cameraPos and fogParam are sent but need not be active, so they stand in the allowed set
    // only.
    result["StudMesh"] = {with(studMesh, {"cameraPos", "fogParam"}), studMesh, studMeshTypes};

    // Serves both the occlusion and its blur; the blur needs only screenSize from it.
    const std::map<std::string, GLenum> ssaoTypes = {
        {"noiseDirection", GL_FLOAT_VEC3}, {"ssaoKernel", GL_FLOAT_VEC3}, {"projection", GL_FLOAT_MAT4},
        {"view", GL_FLOAT_MAT4},           {"screenSize", GL_FLOAT_VEC2}, {"inverseProjectionMatrix", GL_FLOAT_MAT4}};
    const std::set<std::string> ssao = with(quad, {"gDepthTexture", "gNormal", "noiseDirection", "ssaoKernel",
                                                   "projection", "view", "screenSize", "inverseProjectionMatrix"});
    result["SSAO"] = {ssao, ssao, ssaoTypes};
    result["SSAOBlur"] = {with(quad, {"ssaoInput", "screenSize"}), with(quad, {"ssaoInput", "screenSize"}), ssaoTypes};
    // matWVP and material.roughness are allowed but not required. The two light names in the
    // required set are not yet allowed at this point; the loop below adds them.
    Contract bake{{"inPosition", "inNormal", "inTexCoord1", "depthTexture", "depthTextureSize", "lightDir",
                   "lightSpaceMatrix", "bakeScale", "bakeOffset", "matWVP", "matWorld", "material.roughness",
                   "material.metalness"},
                  {"inPosition", "inNormal", "inTexCoord1", "depthTexture", "depthTextureSize", "lightDir",
                   "lightSpaceMatrix", "bakeScale", "bakeOffset", "matWorld", "material.metalness",
                   "pointLights[0].position", "spotLights[0].outerCutOff"},
                  {{"depthTextureSize", GL_FLOAT},
                   {"lightDir", GL_FLOAT_VEC3},
                   {"bakeScale", GL_FLOAT_VEC2},
                   {"bakeOffset", GL_FLOAT_VEC2},
                   {"matWorld", GL_FLOAT_MAT4},
                   {"material.roughness", GL_FLOAT},
                   {"material.metalness", GL_FLOAT},
                   {"inNormal", GL_FLOAT_VEC3}}};
    // Allows all the light members, among them pointLights[0].position and
    // spotLights[0].outerCutOff, which are required above. lightSpaceMatrix is already in the set
    // and the second insert changes nothing.
    for (const auto& [name, type] : deferredLightingTypes())
        bake.allowed.insert(name);
    result["BakeLight"] = bake;
    // The smooth terrain's four programs: the vertex record as integers (ES3) or floats, the
    // layer array (ES3) or the atlas with its layout, and the shadow map in the with-shadow ones.
    for (const bool es3 : {false, true})
    {
        for (const bool shadow : {false, true})
        {
            // GL reports an unsigned integer attribute as GL_UNSIGNED_INT_VEC4 and a float one as
            // GL_FLOAT_VEC4, so the four vertex attributes tell the two forms apart.
            const GLenum record = es3 ? GL_UNSIGNED_INT_VEC4 : GL_FLOAT_VEC4;
            Contract terrain;
            terrain.types = {{"inPosition", record},
                             {"inNormal", record},
                             {"inEtc", record},
                             {"inBinormal", record},
                             {"matVP", GL_FLOAT_MAT4},
                             {"uPositionTranslate", GL_FLOAT_VEC4},
                             {"matLightSpaceMatrix", GL_FLOAT_MAT4},
                             {"useShadow", GL_FLOAT},
                             {"viewPos", GL_FLOAT_VEC3},
                             {"lightDir", GL_FLOAT_VEC3},
                             {"lightColor", GL_FLOAT_VEC4},
                             {"uInvTextureSize", GL_FLOAT_VEC2},
                             {"uInvDepthMapSize", GL_FLOAT_VEC2},
                             {"uLayerScale", GL_FLOAT_VEC2},
                             {"uProjectionTangents", GL_FLOAT_VEC3},
                             {"uProjectionBitangent", GL_FLOAT_VEC3},
                             {"uMaterialLayer", GL_FLOAT_VEC4},
                             {"gDiffuseMap", GLenum(es3 ? GL_SAMPLER_2D_ARRAY : GL_SAMPLER_2D)},
                             {"uDepthMap", GL_SAMPLER_2D}};
            // The type table doubles as the list of allowed names, so a name added to it is
            // allowed in all four programs. The shadow names are therefore allowed without shadows
            // too, but not required. gDiffuseMap and uDepthMap are in no unit table, so their
            // sampler type is checked and their unit is not.
            for (const auto& [name, type] : terrain.types)
                terrain.allowed.insert(name);
            terrain.required = {"inPosition", "inNormal", "inEtc", "inBinormal", "matVP", "uPositionTranslate",
                                "lightDir", "uProjectionTangents", "uProjectionBitangent", "gDiffuseMap"};
            if (shadow)
                terrain.required.insert({"matLightSpaceMatrix", "uDepthMap", "useShadow", "uInvDepthMapSize"});
            // Only the atlas form must use these three; in the ES3 form they may be inactive.
            if (!es3)
                terrain.required.insert({"uMaterialLayer", "uLayerScale", "uInvTextureSize"});
            // With both flags set the name is VoxelTerrainWithShadowES3, and with neither it is
            // plain VoxelTerrain. The shadow part has to come before the ES3 part to match the
            // definitions file.
            result[std::string("VoxelTerrain") + (shadow ? "WithShadow" : "") + (es3 ? "ES3" : "")] = terrain;
        }
    }
    // Grass: the 60-byte blade vertex, the wind and light of the high program; the far images.
    const std::set<std::string> grassLow = {"inPosition", "inTexCoord", "inBlendIndices", "inNormal", "inColor",
                                            "c_GrassUSScale", "matVP", "fogParam", "fogPos", "texSampler"};
    // Everything of the low program plus the wind and light inputs. In the low program any of
    // these six being active is an error.
    const std::set<std::string> grassHigh = with(grassLow, {"inTexCoord1", "c_GrassWindPosition", "c_GrassWindParam",
                                                            "c_GrassWindSpeed", "camPos", "litParam"});
    // Used by both programs. Several attributes differ from the common types: inTexCoord and
    // inTexCoord1 are vec3 instead of vec2, and inBlendIndices is a vec3 instead of a float.
    const std::map<std::string, GLenum> grassTypes = {
        {"inTexCoord", GL_FLOAT_VEC3},          {"inBlendIndices", GL_FLOAT_VEC3},   {"inNormal", GL_FLOAT_VEC2},
        {"inTexCoord1", GL_FLOAT_VEC3},         {"c_GrassUSScale", GL_FLOAT_VEC3},   {"fogParam", GL_FLOAT_VEC4},
        {"fogPos", GL_FLOAT_VEC3},              {"c_GrassWindPosition", GL_FLOAT_VEC4},
        {"c_GrassWindParam", GL_FLOAT_VEC4},    {"c_GrassWindSpeed", GL_FLOAT_VEC3}, {"camPos", GL_FLOAT_VEC3},
        {"litParam", GL_FLOAT_VEC4}};
    result["Grass_Low"] = {grassLow, grassLow, grassTypes};
    result["Grass_High"] = {grassHigh, grassHigh, grassTypes};
    const std::set<std::string> image = {"inPosition", "inTexCoord", "inTexCoord1", "matWVP", "cameraPos", "fogParam",
                                         "texSampler"};
    // inTexCoord1 has no entry here, so it keeps the common vec2 and not the vec3 of the grass
    // blades.
    result["Scene_Image"] = {image, image, {{"cameraPos", GL_FLOAT_VEC3}, {"fogParam", GL_FLOAT_VEC4}}};
    // The height-map terrain: four layers and the light map on units 0 to 4.
    const std::set<std::string> terrainNormal = {"inPosition", "inColor", "matVP", "texSampler",
                                                 "texSampler1", "texSampler2", "texSampler3", "UVScale",
                                                 "ambientColor", "fogParam"};
    const std::set<std::string> terrainHigh = with(terrainNormal, {"inNormal", "mainLightDir", "mainLightColor"});
    const std::map<std::string, GLenum> terrainTypes = {{"inNormal", GL_FLOAT_VEC3}, {"UVScale", GL_FLOAT_VEC4},
                                                        {"ambientColor", GL_FLOAT_VEC4}, {"fogParam", GL_FLOAT_VEC4},
                                                        {"mainLightDir", GL_FLOAT_VEC3},
                                                        {"mainLightColor", GL_FLOAT_VEC4}};
    // Needed because the common table puts texSampler2 on unit 1, while this terrain has it on
    // unit 2. texSampler3 and LMSampler have no common unit at all.
    const std::map<std::string, GLint> terrainUnits = {
        {"texSampler", 0}, {"texSampler1", 1}, {"texSampler2", 2}, {"texSampler3", 3}, {"LMSampler", 4}};
    // The light map's names and camPos are allowed but not required, so a program in which they
    // are inactive passes.
    result["TerrainGrid_High"] = {with(terrainHigh, {"LMSampler", "LMParam", "camPos"}), terrainHigh, terrainTypes,
                                  terrainUnits};
    // inNormal is allowed here although this program need not read it; in the high program it is
    // required.
    result["TerrainGrid_Normal"] = {with(terrainNormal, {"inNormal", "LMSampler", "LMParam", "camPos"}), terrainNormal,
                                    terrainTypes, terrainUnits};
    const std::set<std::string> pureColour = {"inPosition", "inColor", "matVP", "fogColor"};
    result["TerrainGrid_PureColor"] = {pureColour, pureColour, {{"fogColor", GL_FLOAT_VEC3}}};
    // The ocean: the normal and foam maps on units 0 and 1, the sky's cube map on 2, the high
    // form's depth and scene textures on 3 and 4.
    const std::set<std::string> ocean = {"inPosition", "u_mvp", "u_gridSize", "u_oceanParam", "u_waveScale",
                                         "u_waveMovement", "u_WaveParam", "u_ShoreColor", "u_SeaColor", "u_camPos",
                                         "u_fogParam", "u_fogPos", "waterNormalTex", "foamMap", "cubeMap",
                                         "u_lightColor", "u_lightDir"};
    const std::set<std::string> oceanHigh = with(ocean, {"DepthTex", "SceneTex", "u_nearfarclip"});
    const std::map<std::string, GLenum> oceanTypes = {
        {"inPosition", GL_FLOAT_VEC4},   {"u_mvp", GL_FLOAT_MAT4},       {"u_gridSize", GL_FLOAT},
        {"u_oceanParam", GL_FLOAT_VEC4}, {"u_waveScale", GL_FLOAT_VEC4}, {"u_waveMovement", GL_FLOAT_VEC2},
        {"u_WaveParam", GL_FLOAT_VEC4},  {"u_ShoreColor", GL_FLOAT_VEC3}, {"u_SeaColor", GL_FLOAT_VEC3},
        {"u_camPos", GL_FLOAT_VEC3},     {"u_fogParam", GL_FLOAT_VEC4},  {"u_fogPos", GL_FLOAT_VEC3},
        {"cubeMap", GL_SAMPLER_CUBE},    {"u_lightColor", GL_FLOAT_VEC4}, {"u_lightDir", GL_FLOAT_VEC3},
        {"u_nearfarclip", GL_FLOAT_VEC2}};
    // cubeMap is left out on purpose of the check: a sampler with a unit entry is expected to be
    // GL_SAMPLER_2D, so listing it here would fail. Its GL_SAMPLER_CUBE type is checked through
    // oceanTypes instead, and its unit is not checked.
    const std::map<std::string, GLint> oceanUnits = {
        {"waterNormalTex", 0}, {"foamMap", 1}, {"DepthTex", 3}, {"SceneTex", 4}};
    result["Ocean"] = {ocean, ocean, oceanTypes, oceanUnits};
    result["Ocean_high"] = {oceanHigh, oceanHigh, oceanTypes, oceanUnits};
    return result;
}

// Walks the definitions file and compares the active interface of each program with its contract.
// EXPECT failures are collected across names and programs, while a failed ASSERT ends the whole
// test, leaving the later programs unchecked.
TEST_F(MediaShaderTest, EveryDefinedProgramLinksWithTheNamesTypesAndUnitsItsDrawingSends)
{
    // A missing renderer counts as a failure and not as a skip, so a run without a GL context
    // cannot pass unnoticed.
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Reads the list from the same file that setup loaded into the program manager, so a program
    // that is in the file but not known to the manager shows up below.
    const ShaderDefinitionList definitions = definitionsInFile(definitionsPath());
    ASSERT_FALSE(definitions.empty());

    const std::map<std::string, Contract> expected = contracts();
    // Names whose contract was compared to the end; compared with the contracts' count after the
    // loop.
    std::set<std::string> checked;
    for (const ShaderDefinition& definition : definitions)
    {
        const std::string name = definition.name.c_str();
        SCOPED_TRACE(name);
        // Both source files must carry the program's name, so UIMask needs UIMask.vs and
        // UIMask.ps. This comes before the skip below and so holds for the programs checked
        // elsewhere too.
        EXPECT_EQ(std::string(definition.vsFile.c_str()), name + ".vs");
        EXPECT_EQ(std::string(definition.psFile.c_str()), name + ".ps");
        if (kCheckedWithTheirPasses.count(name) == 1 || litContracts().count(name) == 1)
            continue;
        const auto contract = expected.find(name);
        // A new program in the definitions file stops the test here until it gets a contract or
        // joins one of the two lists above.
        ASSERT_NE(contract, expected.end()) << "a program without a contract";
        ShaderProgram* program = programs().findShaderProgram(name.c_str());
        ASSERT_NE(program, nullptr);
        // The handle is read and queried only after a successful bind.
        ASSERT_TRUE(program->bind());
        const GLuint handle = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
        // Attributes and uniforms come back in one map from name to GL type, which is why the
        // contracts list inPosition beside matWVP.
        const std::map<std::string, GLenum> active = activeProgramInterface(handle);
        for (const auto& [activeName, type] : active)
        {
            SCOPED_TRACE(activeName);
            EXPECT_EQ(contract->second.allowed.count(activeName), 1u) << "not sent by its drawing code";
            const auto ownUnit = contract->second.units.find(activeName);
            const auto unit = ownUnit != contract->second.units.end() ? ownUnit : kSamplerUnits.find(activeName);
            if (unit != kSamplerUnits.end() && unit != contract->second.units.end())
            {
                EXPECT_EQ(type, static_cast<GLenum>(GL_SAMPLER_2D));
                // Starts at -1, which is no texture unit, so a query that writes nothing cannot
                // look like a sampler on unit 0.
                GLint bound = -1;
                glGetUniformiv(handle, glGetUniformLocation(handle, activeName.c_str()), &bound);
                EXPECT_EQ(bound, unit->second) << "initial binding";
                continue;
            }
            // The program's own type wins over the common one: inPosition of StudMesh is compared
            // with GL_FLOAT_VEC4 and never reaches kTypes.
            const auto own = contract->second.types.find(activeName);
            if (own != contract->second.types.end())
            {
                EXPECT_EQ(type, own->second);
                continue;
            }
            const auto implied = kTypes.find(activeName);
            // A name with neither a unit nor a type cannot be judged, so each allowed name that
            // becomes active needs an entry in one of the tables.
            ASSERT_NE(implied, kTypes.end());
            EXPECT_EQ(type, implied->second);
        }
        // Catches the opposite case to the loop above: an input that is sent but that the shader
        // no longer uses.
        for (const std::string& needed : contract->second.required)
            EXPECT_EQ(active.count(needed), 1u) << needed << " is not active";
        checked.insert(name);
    }
    // Each name in checked was found in expected, and a set holds a name once, so equal sizes mean
    // that every contract was used. A contract left behind after its program was removed makes
    // expected one larger and fails here.
    EXPECT_EQ(checked.size(), expected.size()) << "a program of the contracts is missing from the definitions file";
}

// A driver that honours a lower precision computes or samples at 16 bits, a step off an 8-bit
// colour that is blended; every source, headers too, states highp for what it declares.
TEST_F(MediaShaderTest, NoSourceDeclaresAPrecisionBelowHighp)
{
    // Matches a default precision statement at the start of a line, with leading blanks allowed.
    // "precision mediump float;" matches, while "precision highp float;" and a line that begins
    // with a comment sign do not.
    const std::regex lower(R"(^\s*precision\s+(lowp|mediump)\b)");
    std::size_t sources = 0;
    // Searches the folder of the definitions file and all its subfolders, so shared headers there
    // are covered.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(definitionsPath()).parent_path()))
    {
        // The extension includes its dot and is compared with regard to case.
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".vs" && extension != ".ps" && extension != ".glsl"))
            continue;
        ++sources;
        std::ifstream file(entry.path());
        std::string line;
        // Counts lines from 1, so a failure message reads as path, line number and the offending
        // text.
        for (int number = 1; std::getline(file, line); ++number)
            EXPECT_FALSE(std::regex_search(line, lower)) << entry.path().string() << ":" << number << ": " << line;
    }
    // Without this the test would pass on a folder that holds no shader sources.
    EXPECT_GT(sources, 0u);
}
}
}
