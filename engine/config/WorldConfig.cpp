/*
 * Fills one static set of game switches from JSON text and prints them by name. A table ties each
 * key to a pointer to member, and std::visit picks the Assign or Format overload for that member's
 * type, so loading and printing share the table. ReLoad restores the defaults, fetches the text
 * and passes it to Load, which parses it, checks the collision filtering switch and only then
 * stores. The collision matrix takes its own path, which ends by making it symmetric. Load itself
 * resets nothing, so keys absent from its text keep their current values.
 */
#include "engine/config/WorldConfig.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/util/StringUtil.h"

#include "rapidjson/document.h"
#include "rapidjson/error/en.h"

#include <algorithm>
#include <sstream>
#include <variant>

namespace ZEPH
{
namespace
{
using Values = WorldConfig::Values;
using Member = std::variant<bool Values::*, std::int32_t Values::*, float Values::*, String Values::*>;

// One row of the table. The alternative held in member carries the type, so a further switch of
// one of these four types needs just a member in Values and a row here.
struct Field
{
    const char* key;
    Member member;
};

// Storage order; "collisionMatrix" is read apart.
const Field kFields[] = {
    {"useNewQuadConfig", &Values::useNewQuadConfig},
    {"useNewCollisionFiltering", &Values::useNewCollisionFiltering},
    {"forceWriteVHACDData", &Values::forceWriteVHACDData},
    {"runSolveTouch", &Values::runSolveTouch},
    {"mapSyncNums", &Values::mapSyncNums},
    {"maxTextureSize", &Values::maxTextureSize},
    {"screenSpaceCull", &Values::screenSpaceCull},
    {"screenSpaceCullStartDis_Low", &Values::screenSpaceCullStartDis_Low},
    {"screenSpaceCullStartDis_High", &Values::screenSpaceCullStartDis_High},
    {"screenSpaceCullRatioSQ_Low", &Values::screenSpaceCullRatioSQ_Low},
    {"screenSpaceCullRatioSQ_High", &Values::screenSpaceCullRatioSQ_High},
    {"partModelViewDistance", &Values::partModelViewDistance},
    {"debugDrawColliderRange", &Values::debugDrawColliderRange},
    {"physicsTickRate", &Values::physicsTickRate},
    {"collisionObjectInitActive", &Values::collisionObjectInitActive},
    {"enableLazyUpdate", &Values::enableLazyUpdate},
    {"meshPartAsyncLoad", &Values::meshPartAsyncLoad},
    {"meshPartBatch", &Values::meshPartBatch},
    {"deferredRendering", &Values::deferredRendering},
    {"imguiLighting", &Values::imguiLighting},
    {"enableNewLighting", &Values::enableNewLighting},
    {"useNewMaterial", &Values::useNewMaterial},
    {"enableLightMap", &Values::enableLightMap},
    {"enableBakeDirLightShadow", &Values::enableBakeDirLightShadow},
    {"enableBakeLight", &Values::enableBakeLight},
    {"useNewUI", &Values::useNewUI},
    {"glesVersion", &Values::glesVersion},
    {"glesMinorVersion", &Values::glesMinorVersion},
    {"meshPartMergeVerts", &Values::meshPartMergeVerts},
    {"mergeCmpNormal", &Values::mergeCmpNormal},
    {"meshPartSubTexHalfSize", &Values::meshPartSubTexHalfSize},
    {"meshPartSubTexRegionSize", &Values::meshPartSubTexRegionSize},
    {"autoJoinAnchorParts", &Values::autoJoinAnchorParts},
    {"avoidCheckAllPartTouch", &Values::avoidCheckAllPartTouch},
    {"lightForLowShaderStaticSkinnedMesh", &Values::lightForLowShaderStaticSkinnedMesh},
    {"partModelViewRangeLoad", &Values::partModelViewRangeLoad},
    {"partModelViewRange", &Values::partModelViewRange},
    {"partModelLowEndDeviceMemoryLimit", &Values::partModelLowEndDeviceMemoryLimit},
    {"useHalfImageSize", &Values::useHalfImageSize},
    {"lowEndDeviceMemoryLimit", &Values::lowEndDeviceMemoryLimit},
    {"lowEndDeviceHalfImageSizeThreshold", &Values::lowEndDeviceHalfImageSizeThreshold},
    {"gameZip", &Values::gameZip},
    {"openPartInstance", &Values::openPartInstance},
    {"GMCanDownSample", &Values::GMCanDownSample},
    {"actorMergeRender", &Values::actorMergeRender},
    {"meshPartStaticMergeRender", &Values::meshPartStaticMergeRender},
    {"phyHz", &Values::phyHz},
    {"phyMaxSubTick", &Values::phyMaxSubTick},
    {"partEditorStaticBatch", &Values::partEditorStaticBatch},
    {"partGameStaticBatch", &Values::partGameStaticBatch},
};

// Stores the JSON value into the switch when its type fits; false otherwise.
struct Assign
{
    const rapidjson::Value& json;
    Values& values;

    bool operator()(bool Values::*member) const
    {
        if (!json.IsBool())
            return false;
        values.*member = json.GetBool();
        return true;
    }
    bool operator()(std::int32_t Values::*member) const
    {
        // IsInt refuses numbers written with a fraction and those outside 32 signed bits: 60 is
        // stored, while 60.0 and 3000000000 are type mismatches.
        if (!json.IsInt())
            return false;
        values.*member = json.GetInt();
        return true;
    }
    bool operator()(float Values::*member) const
    {
        // Wider than the integer case: a whole number such as 60 also fills a float.
        if (!json.IsNumber())
            return false;
        values.*member = json.GetFloat();
        return true;
    }
    bool operator()(String Values::*member) const
    {
        if (!json.IsString())
            return false;
        values.*member = String(json.GetString(), json.GetStringLength());
        return true;
    }
};

// Gives the text of a switch for Print, with one overload for each alternative of Member.
struct Format
{
    const Values& values;

    std::string operator()(bool Values::*member) const { return values.*member ? "1" : "0"; }
    std::string operator()(std::int32_t Values::*member) const { return std::to_string(values.*member); }
    std::string operator()(float Values::*member) const
    {
        // Stream output keeps six significant digits and drops trailing zeros: 0.7f prints as 0.7,
        // where std::to_string would give 0.700000.
        std::ostringstream text;
        text << values.*member;
        return text.str();
    }
    std::string operator()(String Values::*member) const
    {
        const String& text = values.*member;
        return std::string(text.data(), text.size());
    }
};

const rapidjson::Value* findMember(const rapidjson::Value& document, const char* key)
{
    // RapidJSON's FindMember requires an object. A text whose root is an array or a number thus
    // parses but has no keys, and every switch stays as it was.
    if (!document.IsObject())
        return nullptr;
    auto found = document.FindMember(key);
    return found == document.MemberEnd() ? nullptr : &found->value;
}

// A row text: character k is bit k; false for a character other than '0' and '1'.
bool parseBitRow(const rapidjson::Value& text, std::uint32_t& row)
{
    // Characters past the layer count are ignored, and those a short text lacks count as 0: "101"
    // sets bits 0 and 2, giving 5.
    const std::size_t length = std::min<std::size_t>(text.GetStringLength(), WorldConfig::LayerCount);
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < length; ++k)
    {
        const char c = text.GetString()[k];
        if (c == '1')
            bits |= 1u << k;
        else if (c != '0')
            return false;
    }
    // Written only once the whole text has passed, so a rejected row keeps what the caller had put
    // there.
    row = bits;
    return true;
}
}

WorldConfig::Values WorldConfig::s_values;

// Answers false and leaves matrix alone when the key is absent or is not an array. A bad element
// costs only its own row, which keeps its starting value.
bool parseCollisionMatrix(const rapidjson::Value& document, WorldConfig::CollisionMatrix& matrix)
{
    const rapidjson::Value* array = findMember(document, "collisionMatrix");
    if (array == nullptr)
        return false;
    if (!array->IsArray())
    {
        ZEPH_LOG_WARNING("type does not match in WorldConfig: %s", "collisionMatrix");
        return false;
    }

    // Starting from the default rows covers arrays shorter than the layer count as well as
    // rejected elements.
    WorldConfig::CollisionMatrix rows = WorldConfig::allLayersCollide();
    const std::size_t count = std::min<std::size_t>(array->Size(), WorldConfig::LayerCount);
    for (std::size_t i = 0; i < count; ++i)
    {
        const rapidjson::Value& element = (*array)[static_cast<rapidjson::SizeType>(i)];
        // The integer is taken as a bit pattern, so -1 sets all 32 bits of the row.
        if (element.IsInt())
            rows[i] = static_cast<std::uint32_t>(element.GetInt());
        else if (element.IsString())
        {
            if (!parseBitRow(element, rows[i]))
                ZEPH_LOG_WARNING("Invalid binary number format: %s", "invalid bitset char");
        }
        else
            ZEPH_LOG_WARNING("Invalid json type for collisoinMatrix");
    }

    // Makes the matrix symmetric, with the higher-numbered row deciding each pair: for i = 3 and j
    // = 1, bit 1 of rows[3] replaces bit 3 of rows[1]. What a row says about layers above its own
    // is therefore overwritten, and its own bit on the diagonal stays.
    for (std::size_t i = WorldConfig::LayerCount; i-- > 0;)
    {
        for (std::size_t j = 0; j < i; ++j)
        {
            const std::uint32_t bit = (rows[i] >> j) & 1u;
            rows[j] = (rows[j] & ~(1u << i)) | (bit << i);
        }
    }
    matrix = rows;
    return true;
}

bool WorldConfig::ReLoad()
{
    // Reset before the file is looked up, so a missing, empty or unparsable file leaves the
    // defaults and nothing of the previous game's settings.
    s_values = Values();
    const FileResourceManager* files = FileResourceManager::Instance();
    String text = files != nullptr ? files->OpenResourceAsStrInGame("setting.json") : String();
    if (text.empty())
    {
        ZEPH_LOG_INFO("setting.json is not found, WorldConfig use default value");
        return false;
    }
    StringUtil::RemoveBOM(text);
    return Load(text);
}

bool WorldConfig::Load(const String& text, bool holdCollisionFiltering)
{
    // Declared before the document, which refers to it and so has to be destroyed first.
    rapidjson::MemoryPoolAllocator<> allocator(65536);
    rapidjson::Document document(&allocator, 1024);
    // The file comes with a downloaded game: the iterative parser keeps deep nesting off the
    // native stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError())
    {
        ZEPH_LOG_ERROR("Failed to parse game setting.json: offset %u, %s",
                       static_cast<unsigned>(document.GetErrorOffset()),
                       rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    const rapidjson::Value* filtering = findMember(document, "useNewCollisionFiltering");
    // Compared before anything is stored, so a refusal changes no switch at all. The load goes on
    // when the key is absent, is not a boolean or repeats the current value.
    if (holdCollisionFiltering && filtering != nullptr && filtering->IsBool() &&
        filtering->GetBool() != s_values.useNewCollisionFiltering)
    {
        ZEPH_LOG_ERROR("WorldConfig: useNewCollisionFiltering cannot switch while bodies are in a physics world; "
                       "the settings are not loaded");
        return false;
    }

    for (const Field& field : kFields)
    {
        // An absent key is passed over silently; one of the wrong type is logged and keeps its
        // value. Neither stops the other fields or turns the result into false.
        const rapidjson::Value* value = findMember(document, field.key);
        if (value != nullptr && !std::visit(Assign{*value, s_values}, field.member))
            ZEPH_LOG_WARNING("type does not match in WorldConfig: %s", field.key);
    }
    // The result is not needed: on false the matrix simply stays as it is.
    parseCollisionMatrix(document, s_values.collisionMatrix);
    ZEPH_LOG_INFO("WorldConfig is loaded");
    return true;
}

// The name must equal a key exactly, including case. "collisionMatrix" has no row in the table, so
// it answers false like an unknown name.
bool WorldConfig::Print(const String& name)
{
    for (const Field& field : kFields)
    {
        if (name != field.key)
            continue;
        const std::string value = std::visit(Format{s_values}, field.member);
        ZEPH_LOG_DEBUG("%s = %s", field.key, value.c_str());
        return true;
    }
    return false;
}
}
