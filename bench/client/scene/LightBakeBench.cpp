// The light-bake data against its anchors, each side in its own benchmark of the same run:
// - GetRecordByNames: 1,000,000 look-ups by names over 10,000 records, against a
//   std::unordered_map keyed by the same two hashes. Target: at most 1.3.
// - LoadBakeFile: a bake file of 10,000 records read into the table, against RapidJSON's parse
//   of the same text alone, which neither reads the file nor makes a record. For information.
// - LoadBakeFileIntoRecords: the same load against the same work written on RapidJSON as a game
//   would write it: the file read the same way, its document parsed, each element's members
//   looked up by name into the same records of a table by id, and their page names into an
//   ordered set. Target: at most 1.5.
// - CollectBakeTargets: one bake step's walk over a workspace of 10,000 descendants (100
//   groups of 99, a third of them drawn parts), each part's bake pass and its place told to the
//   manager, against a plain recursive walk in the benchmark making the same two calls on the
//   same parts. Target: at most 1.2.
#include "bench/logic/constraint/PartPairWorld.h"
#include "bench/logic/world/part/BenchBoxPart.h"
#include "bench/support/BenchRootPaths.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"
#include "client/scene/LightBakeClient.h"
#include "client/scene/LightBakeManagerClient.h"
#include "client/scene/RenderableBase.h"
#include "logic/instance/InstanceRegistrar.h"
#include "logic/instance/InstanceType.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/scenerender/SceneManager.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using QUADRON::BakeRecord;
using QUADRON::LightBakeClient;
using QUADRON::LightBakeManagerClient;

constexpr int kRecords = 10000;
constexpr int kLookups = 1000000;

struct MeshNames
{
    std::uint64_t templateId;
    ZEPH::String mesh;
    ZEPH::String texture;
};

// A game folder with a bake file of kRecords records, written by the manager itself.
class BakeFolder
{
public:
    BakeFolder()
    {
        m_roots = std::make_unique<Bench::BenchRootPaths>(ZEPH::String(m_folder.string().c_str()));
        m_files = std::make_unique<ZEPH::FileResourceManager>("bench");
        ZEPH::Singleton<ZEPH::SceneManager>::create()->setBakeFilename("level.json");
        m_bake = ZEPH::Singleton<LightBakeManagerClient>::create();
        for (int i = 0; i < kRecords; ++i)
        {
            MeshNames& names = m_names.emplace_back();
            names.templateId = 100000 + i / 4;
            names.mesh = ZEPH::String("mesh_") + std::to_string(i % 4).c_str();
            names.texture = ZEPH::String("Textures/part_") + std::to_string(i).c_str() + ".png";
            const std::uint64_t key =
                m_bake->registerRecord(names.templateId, QUADRON::bakeMeshId(names.mesh, names.texture));
            const ZEPH::String page = ZEPH::String("asset/bake/level_") + std::to_string(i % 8).c_str() + ".png";
            m_bake->setBakeResult(key, {0.125f * float(i % 8), 0.0625f}, {0.03125f, 0.03125f}, page);
        }
        m_bake->saveBakeFile();
        ZEPH::FileResourceManager::ReadFileAsText(LightBakeManagerClient::bakeDirectory() + "level.json", m_text);
    }
    ~BakeFolder()
    {
        ZEPH::Singleton<LightBakeManagerClient>::destroy();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        m_files.reset();
        m_roots.reset();
    }

    LightBakeManagerClient& bake() { return *m_bake; }
    const std::vector<MeshNames>& names() const { return m_names; }
    const ZEPH::String& text() const { return m_text; }

private:
    Bench::ScratchFolder m_folder{"bench-bake"};
    std::unique_ptr<Bench::BenchRootPaths> m_roots;
    std::unique_ptr<ZEPH::FileResourceManager> m_files;
    LightBakeManagerClient* m_bake = nullptr;
    std::vector<MeshNames> m_names;
    ZEPH::String m_text;
};

BakeFolder& folder()
{
    static BakeFolder s_folder;
    return s_folder;
}

void getRecordByNamesOurs(benchmark::State& state)
{
    LightBakeManagerClient& bake = folder().bake();
    const std::vector<MeshNames>& names = folder().names();
    for (auto _ : state)
    {
        for (int i = 0; i < kLookups; ++i)
        {
            const MeshNames& mesh = names[std::size_t(i) % names.size()];
            benchmark::DoNotOptimize(&bake.getRecordByNames(mesh.templateId, mesh.mesh, mesh.texture));
        }
    }
}

void getRecordByNamesReference(benchmark::State& state)
{
    const std::vector<MeshNames>& names = folder().names();
    std::unordered_map<std::uint64_t, BakeRecord> table;
    for (const MeshNames& mesh : names)
    {
        const std::uint64_t key = QUADRON::bakeRecordKey(mesh.templateId, QUADRON::bakeMeshId(mesh.mesh, mesh.texture));
        table[key].id = key;
    }
    const BakeRecord missing;
    for (auto _ : state)
    {
        for (int i = 0; i < kLookups; ++i)
        {
            const MeshNames& mesh = names[std::size_t(i) % names.size()];
            const auto found =
                table.find(QUADRON::bakeRecordKey(mesh.templateId, QUADRON::bakeMeshId(mesh.mesh, mesh.texture)));
            benchmark::DoNotOptimize(found != table.end() ? &found->second : &missing);
        }
    }
}

void loadBakeFileOurs(benchmark::State& state)
{
    LightBakeManagerClient& bake = folder().bake();
    for (auto _ : state)
    {
        bake.loadBakeFile("level.json", false);
        benchmark::DoNotOptimize(bake.recordCount());
    }
    state.counters["records"] = double(bake.recordCount());
}

void loadBakeFileReference(benchmark::State& state)
{
    const ZEPH::String& text = folder().text();
    for (auto _ : state)
    {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
}

const rapidjson::Value* memberNamed(const rapidjson::Value& object, const char* name)
{
    const auto found = object.FindMember(name);
    return found != object.MemberEnd() ? &found->value : nullptr;
}

// "x y", as the bake file writes a place or a size.
ZEPH::Vector2 referenceVector(const rapidjson::Value* value)
{
    if (value == nullptr || !value->IsString())
        return {BakeRecord::NoValue, BakeRecord::NoValue};
    const char* text = value->GetString();
    const char* end = text + value->GetStringLength();
    ZEPH::Vector2 vector(0.0f, 0.0f);
    const std::from_chars_result first = std::from_chars(text, end, vector.x);
    if (first.ptr != end)
        std::from_chars(first.ptr + 1, end, vector.y);
    return vector;
}

BakeRecord referenceRecord(const rapidjson::Value& element)
{
    BakeRecord record;
    if (const rapidjson::Value* id = memberNamed(element, "id"); id != nullptr && id->IsUint64())
        record.id = id->GetUint64();
    if (const rapidjson::Value* owner = memberNamed(element, "templateId"); owner != nullptr && owner->IsInt64())
        record.templateId = owner->GetInt64();
    if (const rapidjson::Value* mesh = memberNamed(element, "meshId"); mesh != nullptr && mesh->IsUint())
        record.meshId = mesh->GetUint();
    if (const rapidjson::Value* page = memberNamed(element, "imageName"); page != nullptr && page->IsString())
        record.imageName = ZEPH::String(page->GetString(), page->GetStringLength());
    record.offset = referenceVector(memberNamed(element, "offset"));
    record.scale = referenceVector(memberNamed(element, "scale"));
    record.valid = true;
    return record;
}

void loadBakeFileIntoRecordsReference(benchmark::State& state)
{
    folder();
    const ZEPH::FileResourceManager& files = *ZEPH::FileResourceManager::Instance();
    const ZEPH::String path = ZEPH::String(LightBakeManagerClient::BakeFolder) + "level.json";
    std::unordered_map<std::uint64_t, BakeRecord> table;
    std::set<ZEPH::String> pages;
    for (auto _ : state)
    {
        table.clear();
        pages.clear();
        const ZEPH::String text = files.OpenResourceAsStrInGame(path);
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        const rapidjson::Value* bake = document.IsObject() ? memberNamed(document, "bake") : nullptr;
        if (bake == nullptr || !bake->IsArray())
            continue;
        table.reserve(bake->Size());
        for (const rapidjson::Value& element : bake->GetArray())
        {
            if (!element.IsObject())
                continue;
            BakeRecord record = referenceRecord(element);
            const std::uint64_t key = record.id;
            pages.insert(record.imageName);
            table.insert_or_assign(key, std::move(record));
        }
        benchmark::DoNotOptimize(table.size());
    }
    state.counters["records"] = double(table.size());
}

// A drawn part of a class the bake asks for; its bake pass counts itself.
class BakedBenchPart : public Bench::BenchBoxPart, public QUADRON::RenderableBase
{
public:
    QUADRON_INSTANCE_TYPE;
    void renderBake() override { ++passes; }
    inline static std::uint64_t passes = 0;
};
QUADRON_DEFINE_INSTANCE_TYPE(BakedBenchPart, QUADRON::BasePart, "BakedBenchPart")

// Never reached: no instance of the bench is of the classes asked before its part's.
LightBakeClient::BakeTarget noTarget(QUADRON::Instance&) { return {}; }

constexpr int kGroups = 100;
constexpr int kGroupChildren = 99;

void registerBakedBenchPart()
{
    INSTANCE_BINDER::registerInstanceCreator<BakedBenchPart>(BakedBenchPart::staticTypeName().str(), "BasePart",
                                                             "BakedBenchPart", false, nullptr);
    // As on the client, every instance is asked for the two classes ahead of the last one.
    LightBakeClient::registerBakeClass(ZEPH::StringName("MeshPartClient"), &noTarget);
    LightBakeClient::registerBakeClass(ZEPH::StringName("PartClient"), &noTarget);
    LightBakeClient::registerBakeTwin<BakedBenchPart>();
}

// A world whose one scene's workspace holds the groups, each of two plain instances to one part.
struct BakeWorld
{
    BakeWorld() : parts(&registerBakedBenchPart)
    {
        for (int group = 0; group < kGroups; ++group)
        {
            auto* holder = new QUADRON::Instance();
            parts.made.push_back(holder);
            holder->setParent(parts.scene->getRoot());
            for (int i = 0; i < kGroupChildren; ++i)
            {
                QUADRON::Instance* child = nullptr;
                if (i % 3 == 0)
                {
                    auto* part = new BakedBenchPart();
                    part->setPosition(ZEPH::Vector3(float(group), 0.5f, float(i)));
                    part->setTemplateInstanceId(100000 + group * kGroupChildren + i);
                    child = part;
                }
                else
                    child = new QUADRON::Instance();
                parts.made.push_back(child);
                child->setParent(holder);
            }
        }
        // Children first when the world goes.
        std::reverse(parts.made.begin(), parts.made.end());
        delegate.setSceneSource([this] { return std::vector<QUADRON::Scene*>{parts.scene}; });
    }

    ConstraintBench::OurParts parts;
    LightBakeClient delegate;
};

BakeWorld& bakeWorld()
{
    static BakeWorld s_world;
    return s_world;
}

void visitBaked(QUADRON::Instance& instance, LightBakeManagerClient& bake)
{
    for (QUADRON::Instance* child : instance.getAllChild())
    {
        if (child->isKindOf(BakedBenchPart::staticTypeName()))
        {
            auto& part = static_cast<BakedBenchPart&>(*child);
            part.renderBake();
            bake.updateBounds(std::uint64_t(part.getTemplateInstanceId()), part.getWorldAABB(false));
        }
        visitBaked(*child, bake);
    }
}

// The bake step clears the table before it collects: the walk meets no stored records. These
// run after the record benchmarks, which the clearing would empty.
LightBakeManagerClient& clearedBake()
{
    LightBakeManagerClient& bake = folder().bake();
    bake.clear();
    return bake;
}

void collectBakeTargetsOurs(benchmark::State& state)
{
    clearedBake();
    BakeWorld& bakeScene = bakeWorld();
    for (auto _ : state)
        bakeScene.delegate.collectBakeTargets();
    state.counters["passes"] = double(BakedBenchPart::passes);
}

void collectBakeTargetsReference(benchmark::State& state)
{
    LightBakeManagerClient& bake = clearedBake();
    BakeWorld& bakeScene = bakeWorld();
    for (auto _ : state)
        visitBaked(*bakeScene.parts.scene->getRoot(), bake);
}

BENCHMARK(getRecordByNamesReference)->Name("GetRecordByNames/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(getRecordByNamesOurs)->Name("GetRecordByNames/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(loadBakeFileReference)->Name("LoadBakeFile/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(loadBakeFileOurs)->Name("LoadBakeFile/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(loadBakeFileIntoRecordsReference)->Name("LoadBakeFileIntoRecords/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(loadBakeFileOurs)->Name("LoadBakeFileIntoRecords/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(collectBakeTargetsReference)->Name("CollectBakeTargets/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(collectBakeTargetsOurs)->Name("CollectBakeTargets/ours")->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Light-bake data / reference time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
