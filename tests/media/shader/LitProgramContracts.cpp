#include "LitProgramContracts.h"

#include <fstream>
#include <initializer_list>
#include <sstream>

namespace ZEPH
{
namespace
{
const std::vector<std::string> kShadowMacros = {"USE_SHADOW_PCF", "USE_SHADOW_PCF_POISSON", "USE_SHADOW_CSM"};

// No macro, then each shadow macro alone and "NEW_FOG", then the given further ones.
std::vector<std::vector<std::string>> macroSets(std::initializer_list<const char*> more)
{
    std::vector<std::vector<std::string>> sets = {{}, {"NEW_FOG"}};
    for (const std::string& shadow : kShadowMacros)
        sets.push_back({shadow});
    for (const char* macro : more)
        sets.push_back({macro});
    return sets;
}

std::set<std::string> names(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

void add(LitContract& contract, std::initializer_list<std::pair<const char*, GLenum>> entries)
{
    for (const auto& [name, type] : entries)
        contract.allowed[name] = type;
}

void addSampler(LitContract& contract, const char* name, GLenum type, GLint unit)
{
    contract.allowed[name] = type;
    contract.units[name] = unit;
}

// The block queues: the tess vertex, the parameters by level and kind, the texture an array
// under GL ES 3 and an atlas under 2; the shadow map array of the cascades on unit 1.
void addBlockPrograms(std::map<std::string, LitContract>& result)
{
    struct Kind
    {
        const char* name;
        const char* perRenderable;
        bool textured;
        bool depthMap;
    };
    const char* levels[] = {"_low", "_middle", "_high"};
    for (const Kind& kind : {Kind{"Tess_Solid", nullptr, true, false}, Kind{"Tess_UV_Anim", "uvTime", true, false},
                             Kind{"Tess_Pure_Color", nullptr, false, false},
                             Kind{"Tess_Transparent", nullptr, true, false},
                             Kind{"Tess_Transparent_UV_Anim", "uvTime", true, false},
                             Kind{"Tess_Frame_Color", "frameColor", true, false},
                             Kind{"Tess_Solid_DepthMap", nullptr, true, true}})
    {
        for (int level = 0; level < 3; ++level)
        {
            LitContract contract;
            add(contract, {{"inPosition", GL_FLOAT_VEC4}, {"inTexCoord", GL_FLOAT_VEC2}, {"inColor1", GL_FLOAT_VEC4},
                           {"inColor", GL_FLOAT_VEC4}, {"inTexIndex", GL_FLOAT_VEC2}, {"inNormal", GL_FLOAT_VEC4},
                           {"matWVP", GL_FLOAT_MAT4}, {"sectionPos", GL_FLOAT_VEC4}});
            std::set<std::string> needed = names({"inPosition", "matWVP", "sectionPos"});
            if (!kind.depthMap)
            {
                add(contract, {{"fogParam", GL_FLOAT_VEC4}, {"brightnessColor", GL_FLOAT_VEC4}});
                needed.insert({"inColor1", "inColor", "fogParam", "brightnessColor"});
                if (kind.perRenderable != nullptr)
                {
                    add(contract, {{kind.perRenderable, GL_FLOAT_VEC4}});
                    needed.insert(kind.perRenderable);
                }
                if (level >= 1)
                {
                    add(contract, {{"lightDir", GL_FLOAT_VEC3}, {"lightSpaceMatrix", GL_FLOAT_MAT4},
                                   {"useShadow", GL_FLOAT}});
                    addSampler(contract, "texSampler_depthmap", GL_SAMPLER_2D, 1);
                    addSampler(contract, "texSamplerMapArray", GL_SAMPLER_2D_ARRAY, 1);
                    needed.insert({"inNormal", "lightDir", "lightSpaceMatrix", "useShadow", "texSampler_depthmap"});
                }
                if (level == 2)
                {
                    add(contract, {{"lightColor", GL_FLOAT_VEC4}, {"viewPos", GL_FLOAT_VEC3},
                                   {"useSpecularAndIntensity", GL_FLOAT}});
                    needed.insert({"lightColor", "viewPos", "useSpecularAndIntensity"});
                }
            }
            contract.required[2] = needed;
            if (kind.textured)
            {
                contract.required[2].insert({"texSampler_texture", "inTexCoord"});
                needed.insert({"texSampler_texture", "inTexCoord", "inTexIndex"});
            }
            contract.required[3] = needed;
            addSampler(contract, "texSampler_texture", GL_SAMPLER_2D_ARRAY, 0);
            contract.gles2Types["texSampler_texture"] = GL_SAMPLER_2D;
            contract.macroSets = macroSets({});
            result[std::string(kind.name) + levels[level]] = contract;
        }
    }
}

// The water queues: the 6-byte water vertex; the surface adds the waves over the water normal
// texture on unit 0 and the sky's cube map on unit 1. Every level's program is the same.
void addWaterPrograms(std::map<std::string, LitContract>& result)
{
    for (const char* level : {"_low", "_middle", "_high"})
    {
        LitContract plain;
        add(plain, {{"inPosition", GL_FLOAT_VEC3}, {"matWVP", GL_FLOAT_MAT4}, {"sectionPos", GL_FLOAT_VEC4},
                    {"fogParam", GL_FLOAT_VEC4}});
        const std::set<std::string> plainNeeds = names({"inPosition", "matWVP", "sectionPos", "fogParam"});
        plain.required[2] = plainNeeds;
        plain.required[3] = plainNeeds;
        plain.macroSets = {{}, {"NEW_FOG"}};
        result[std::string("Tess_Water") + level] = plain;

        LitContract surface = plain;
        add(surface, {{"u_waveScale", GL_FLOAT_VEC4}, {"u_waveMovement", GL_FLOAT_VEC2}, {"waterColor", GL_FLOAT_VEC4},
                      {"u_camPos", GL_FLOAT_VEC3}});
        addSampler(surface, "waterNormalTex", GL_SAMPLER_2D, 0);
        addSampler(surface, "cubeMap", GL_SAMPLER_CUBE, 1);
        std::set<std::string> surfaceNeeds = plainNeeds;
        surfaceNeeds.insert({"u_waveScale", "u_waveMovement", "waterColor", "u_camPos", "waterNormalTex", "cubeMap"});
        surface.required[2] = surfaceNeeds;
        surface.required[3] = surfaceNeeds;
        result[std::string("Tess_Water_Surface") + level] = surface;
    }
}

// What the mesh materials send: the scene entries (both quality tables), the part, skin and
// static-mesh parameter sets, the merged-actor matrices, and the instanced parts' full and low sets.
LitContract meshValues()
{
    LitContract contract;
    add(contract, {{"inPosition", GL_FLOAT_VEC3},        {"inNormal", GL_FLOAT_VEC3},
                   {"inTexCoord", GL_FLOAT_VEC2},        {"inTexCoord1", GL_FLOAT_VEC2},
                   {"inBlendIndices", GL_FLOAT_VEC4},    {"inBlendWeights", GL_FLOAT_VEC3},
                   {"matWVP", GL_FLOAT_MAT4},            {"matWorld", GL_FLOAT_MAT4},
                   {"matVP", GL_FLOAT_MAT4},             {"merge_worldProj", GL_FLOAT_MAT4},
                   {"merge_viewProj", GL_FLOAT_MAT4},    {"customColorArray", GL_FLOAT_VEC4},
                   {"xrayColor", GL_FLOAT_VEC4},         {"ghostColor", GL_FLOAT_VEC4},
                   {"boneMatRows", GL_FLOAT_VEC4},       {"viewPos", GL_FLOAT_VEC3},
                   {"fogParam", GL_FLOAT_VEC4},          {"mainLightDir", GL_FLOAT_VEC3},
                   {"mainLightColor", GL_FLOAT_VEC4},    {"subLightDir", GL_FLOAT_VEC3},
                   {"subLightColor", GL_FLOAT_VEC4},     {"ambient", GL_FLOAT_VEC4},
                   {"lightSpaceMatrix", GL_FLOAT_MAT4},  {"useShadow", GL_FLOAT},
                   {"shadowIntensity", GL_FLOAT},        {"farBounds", GL_FLOAT_VEC4},
                   {"imageSize", GL_FLOAT},              {"lightMapIntensity", GL_FLOAT},
                   {"bakeScale", GL_FLOAT_VEC2},         {"bakeOffset", GL_FLOAT_VEC2},
                   {"customColor", GL_FLOAT_VEC4},       {"discardAlpha", GL_FLOAT},
                   {"edgeColor", GL_FLOAT_VEC4},         {"edgeParam", GL_FLOAT},
                   {"specularColor", GL_FLOAT_VEC4},     {"specularCoef", GL_FLOAT},
                   {"specularStrength", GL_FLOAT},       {"material.roughness", GL_FLOAT},
                   {"material.metalness", GL_FLOAT},     {"vEmissiveColor", GL_FLOAT_VEC3},
                   {"subMeshColor", GL_FLOAT_VEC4},      {"subMeshAlpha", GL_FLOAT},
                   {"tillScale", GL_FLOAT},              {"uvParam", GL_FLOAT_VEC3},
                   {"isCube", GL_FLOAT},                 {"matViewProj", GL_FLOAT_MAT4},
                   {"uLightDirection", GL_FLOAT_VEC3},   {"uLightStrength", GL_FLOAT_VEC4},
                   {"uAmbientStrength", GL_FLOAT_VEC4},  {"uAmbientFactor", GL_FLOAT},
                   {"uViewPosition", GL_FLOAT_VEC3},     {"matWorldRow1", GL_FLOAT_VEC4},
                   {"matWorldRow2", GL_FLOAT_VEC4},      {"matWorldRow3", GL_FLOAT_VEC4},
                   {"matWorldRow4", GL_FLOAT_VEC4},      {"texcoordScale", GL_FLOAT_VEC3},
                   {"materialIndex", GL_FLOAT},          {"color", GL_FLOAT_VEC4},
                   {"ambientLight.equatorColor", GL_FLOAT_VEC3}, {"ambientLight.skyColor", GL_FLOAT_VEC3},
                   {"ambientLight.intensity", GL_FLOAT}, {"dirLight.direction", GL_FLOAT_VEC3},
                   {"dirLight.color", GL_FLOAT_VEC3},    {"dirLight.intensity", GL_FLOAT},
                   {"blinn", GL_INT},                    {"hdr", GL_INT},
                   {"reinhard", GL_INT},                 {"exposure", GL_FLOAT},
                   {"gamma", GL_FLOAT},                  {"voxelLightColor", GL_FLOAT_VEC4},
                   {"blockLightColor", GL_FLOAT_VEC4},   {"matWorldRow0", GL_FLOAT_VEC4},
                   {"parame0", GL_FLOAT_VEC4},           {"parame2", GL_FLOAT_VEC4},
                   {"alpha", GL_FLOAT},                  {"useTextureAlpha", GL_FLOAT},
                   {"isSubMesh", GL_FLOAT},              {"subMeshUVParam", GL_FLOAT_VEC3},
                   {"subMeshOffsetParam", GL_FLOAT_VEC3}});
    for (int i = 0; i < 4; ++i)
    {
        const std::string light = "pointLights[" + std::to_string(i) + "]";
        for (const char* member : {".position", ".color"})
            contract.allowed[light + member] = GL_FLOAT_VEC3;
        for (const char* member : {".intensity", ".constant", ".linear", ".quadratic"})
            contract.allowed[light + member] = GL_FLOAT;
    }
    for (const char* member : {".position", ".direction", ".color"})
        contract.allowed[std::string("spotLights[0]") + member] = GL_FLOAT_VEC3;
    for (const char* member : {".intensity", ".constant", ".linear", ".quadratic", ".cutOff", ".outerCutOff"})
        contract.allowed[std::string("spotLights[0]") + member] = GL_FLOAT;
    addSampler(contract, "texSampler", GL_SAMPLER_2D, 0);
    addSampler(contract, "uMaterialLayerTexture", GL_SAMPLER_2D_ARRAY, 0);
    addSampler(contract, "texSampler_depthmap", GL_SAMPLER_2D, 1);
    addSampler(contract, "texSamplerMapArray", GL_SAMPLER_2D_ARRAY, 1);
    addSampler(contract, "aoSampler", GL_SAMPLER_2D, 1);
    addSampler(contract, "specularSampler", GL_SAMPLER_2D, 1);
    addSampler(contract, "vEmissiveSampler", GL_SAMPLER_2D, 2);
    addSampler(contract, "lightMap", GL_SAMPLER_2D, 6);
    addSampler(contract, "uDiffuseMap", GL_SAMPLER_2D, 0);
    return contract;
}

// The switches an entry file defines and the headers it includes.
std::set<std::string> switchesOf(const std::string& program)
{
    std::ifstream file(std::string(PELORIN_MEDIA_ROOT) + "/Media/ZephCore/shader/" + program + ".vs");
    std::set<std::string> switches;
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream words(line);
        std::string directive;
        std::string name;
        if (words >> directive >> name && (directive == "#define" || directive == "#include"))
            switches.insert(name);
    }
    return switches;
}

// What must be active, by the switches: the transform, the albedo, the pass's own values and
// the light of the lit ones.
std::set<std::string> meshRequired(const std::set<std::string>& on)
{
    const auto has = [&on](const char* name) { return on.count(name) == 1; };
    std::set<std::string> needed = {"inPosition"};
    const bool instanced = has("MESH_INSTANCED") || has("MESH_PART_INSTANCED");
    if (has("MESH_INSTANCED"))
        needed.insert({"matViewProj", "matWorldRow4"});
    else if (has("MESH_PART_INSTANCED"))
        needed.insert({"matViewProj", "matWorldRow3", "parame0"});
    else if (has("MESH_MERGED"))
        needed.insert({"merge_viewProj", "merge_worldProj", "inTexCoord"});
    else if (has("MESH_WORLD_SPACE"))
        needed.insert("matVP");
    else
        needed.insert("matWVP");
    if (has("MESH_SKINNED"))
        needed.insert({"boneMatRows", "inBlendIndices", "inBlendWeights"});
    const bool depth = has("MESH_DEPTH_ONLY");
    const bool edge = has("MESH_EDGE");
    const bool xray = has("MESH_XRAY");
    const bool merged = has("MESH_MERGED");
    // The merged ghost draws its colour alone.
    if (!depth && !edge && !xray && !(merged && has("MESH_GHOST")))
    {
        if (has("MESH_INSTANCED"))
            needed.insert({"uMaterialLayerTexture", "materialIndex", "color", "texcoordScale"});
        else if (has("MESH_PART_INSTANCED"))
            needed.insert({"uDiffuseMap", "customColor", "subMeshColor", "parame2", "inTexCoord"});
        else
            needed.insert({"texSampler", merged && !has("MESH_MERGED_STATIC") ? "customColorArray" : "customColor",
                           has("MESH_UV2") ? "inTexCoord1" : "inTexCoord"});
    }
    if (merged && has("MESH_GHOST"))
        needed.insert("ghostColor");
    if (has("MESH_PART") && !depth)
        needed.insert({"tillScale", "uvParam", "discardAlpha"});
    // A part's texture alpha counts only while switched on; a transparent part fades by its own
    // alpha. The merged mesh parts do both as a part does.
    const bool partAlpha = has("MESH_PART") || has("MESH_PART_ALPHA");
    if (partAlpha && !depth)
        needed.insert("useTextureAlpha");
    if (partAlpha && has("MESH_TRANSPARENT"))
        needed.insert("alpha");
    if (edge)
        needed.insert({"edgeParam", "inNormal"});
    if (edge && !depth)
        needed.insert("edgeColor");
    if (xray)
        needed.insert(merged ? "xrayColor" : "customColor");
    if (has("MESH_ALPHA_TEST"))
        needed.insert("discardAlpha");
    // A part program that draws a part's own mesh draws its decals too: the face, the decal's
    // colour, alpha and placing of its image.
    if (has("MESH_PART") && !has("MESH_SUB_MESH") && !has("MESH_WORLD_SPACE") && !depth)
        needed.insert({"isSubMesh", "subMeshColor", "subMeshAlpha", "subMeshUVParam", "subMeshOffsetParam"});
    if (has("MESH_SUB_MESH"))
    {
        // The G-buffer keeps no alpha.
        needed.insert("subMeshColor");
        if (!has("MESH_DEFERRED"))
            needed.insert("subMeshAlpha");
    }
    if (has("MESH_AO_UV"))
        needed.insert({"aoSampler", "inTexCoord1"});
    if (has("MESH_V4"))
        needed.insert({"vEmissiveSampler", "vEmissiveColor"});
    if (has("MESH_DEFERRED"))
        needed.insert({"material.roughness", "inNormal"});
    const bool lit = !depth && !edge && !xray && !has("MESH_SKY") && !has("MESH_GHOST") && !has("MESH_DEFERRED");
    if (!lit)
        return needed;
    needed.insert({"fogParam", "inNormal"});
    if (has("MESH_VOXEL_LIGHT"))
        needed.insert({"voxelLightColor", "blockLightColor"});
    const bool shadowed = !has("MESH_AO_UV");
    if (has("MESH_QUALITY_LOW") && instanced)
        needed.insert({"uLightDirection", "uLightStrength", "uAmbientStrength", "uAmbientFactor"});
    else if (has("MESH_QUALITY_LOW"))
        needed.insert({"ambient", "mainLightDir", "mainLightColor"});
    else if (has("MESH_ES3_LIGHTING"))
        needed.insert({"dirLight.direction", "ambientLight.skyColor", "pointLights[3].position",
                       "spotLights[0].outerCutOff", "material.roughness", "viewPos", "hdr"});
    else
        needed.insert({"ambient", "mainLightDir", "subLightDir", "specularColor", "specularCoef", "viewPos"});
    if (shadowed && !has("MESH_QUALITY_LOW"))
        needed.insert({"useShadow", "lightSpaceMatrix", "shadowIntensity", "texSampler_depthmap"});
    return needed;
}

void addMeshPrograms(std::map<std::string, LitContract>& result)
{
    const LitContract values = meshValues();
    std::ifstream definitions(std::string(PELORIN_MEDIA_ROOT) + "/Media/ZephCore/shader/ShaderDefine.json");
    std::string line;
    while (std::getline(definitions, line))
    {
        const std::size_t key = line.find("\"vs\": \"");
        if (key == std::string::npos)
            continue;
        const std::size_t begin = key + 7;
        const std::string program = line.substr(begin, line.find(".vs", begin) - begin);
        const std::set<std::string> on = switchesOf(program);
        if (on.count("\"headers/mesh_lit.glsl\"") == 0)
            continue;
        LitContract contract = values;
        if (on.count("MESH_PART") == 1)
            contract.allowed["inTexCoord"] = GL_FLOAT_VEC3;
        if (on.count("MESH_MERGED") == 1)
            contract.allowed["inTexCoord"] = GL_FLOAT_VEC3;
        contract.required[3] = meshRequired(on);
        contract.macroSets = on.count("MESH_QUALITY_LOW") == 1 ? macroSets({"BAKE_LIGHT", "LIGHT_LOW_STATIC_SKINNED"})
                                                             : macroSets({"BAKE_LIGHT"});
        result[program] = contract;
    }
}

// The static batches of parts: the 28-byte batch vertex (its normal and colour bytes arrive as
// floats), the batch's model matrix in the editor; the high program over the part texture array
// with the scene entries and the shadow map, the low one over the part atlas with its cells.
void addStaticBatchPrograms(std::map<std::string, LitContract>& result)
{
    const std::initializer_list<std::pair<const char*, GLenum>> vertex = {
        {"inPosition", GL_FLOAT_VEC3}, {"inTexCoord", GL_FLOAT_VEC2}, {"inNormal", GL_FLOAT_VEC4},
        {"inColor", GL_FLOAT_VEC4},    {"matViewProj", GL_FLOAT_MAT4}, {"matModel", GL_FLOAT_MAT4}};
    const std::set<std::string> drawn = names({"inPosition", "inTexCoord", "inNormal", "inColor", "matViewProj",
                                               "uMaterialLayerTexture", "fogParam"});
    LitContract high = meshValues();
    add(high, vertex);
    high.required[3] = drawn;
    high.required[3].insert({"dirLight.direction", "ambientLight.skyColor", "pointLights[3].position",
                             "spotLights[0].outerCutOff", "material.roughness", "viewPos", "hdr", "useShadow",
                             "lightSpaceMatrix", "shadowIntensity", "texSampler_depthmap"});
    high.macroSets = macroSets({"QUADRON_EDITOR"});
    result["StaticBatchHighEs3"] = high;

    LitContract low;
    add(low, vertex);
    add(low, {{"fogParam", GL_FLOAT_VEC4},         {"uMaterialLayer", GL_FLOAT_VEC2},
              {"uMaterilaLayerScale", GL_FLOAT_VEC2}, {"uInvTextureSize", GL_FLOAT_VEC2},
              {"uLightDirection", GL_FLOAT_VEC3},  {"uLightStrength", GL_FLOAT_VEC4},
              {"uAmbientStrength", GL_FLOAT_VEC4}, {"uAmbientFactor", GL_FLOAT}});
    addSampler(low, "uMaterialLayerTexture", GL_SAMPLER_2D, 0);
    low.required[3] = drawn;
    low.required[3].insert({"uMaterialLayer", "uMaterilaLayerScale", "uInvTextureSize", "uLightDirection",
                            "uLightStrength", "uAmbientStrength", "uAmbientFactor"});
    low.macroSets = macroSets({"QUADRON_EDITOR"});
    result["StaticBatchLowEs2"] = low;

    LitContract shadow;
    add(shadow, {{"inPosition", GL_FLOAT_VEC3}, {"matModel", GL_FLOAT_MAT4}, {"matViewProj", GL_FLOAT_MAT4}});
    shadow.required[3] = names({"inPosition", "matModel", "matViewProj"});
    shadow.macroSets = {{}};
    result["StaticBatchShadow"] = shadow;
}

std::map<std::string, LitContract> buildContracts()
{
    std::map<std::string, LitContract> result;
    addBlockPrograms(result);
    addWaterPrograms(result);
    addMeshPrograms(result);
    addStaticBatchPrograms(result);
    return result;
}
}

const std::map<std::string, LitContract>& litContracts()
{
    static const std::map<std::string, LitContract> contracts = buildContracts();
    return contracts;
}
}
