#include "LitProgramContracts.h"

#include <initializer_list>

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

std::map<std::string, LitContract> buildContracts()
{
    std::map<std::string, LitContract> result;
    addBlockPrograms(result);
    return result;
}
}

const std::map<std::string, LitContract>& litContracts()
{
    static const std::map<std::string, LitContract> contracts = buildContracts();
    return contracts;
}
}
