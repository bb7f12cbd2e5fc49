// GetMeshProperties of one static mesh, and GetSkEffectProperties of one skill effect, each
// beside building the same object with RapidJSON directly from the template record. The actor editor's Reload of a two-body-part actor beside what a user would do without the
// editor: create the same actor through the actor manager and destroy the previous one. Two
// files of the same content take turns, so that neither side re-reads a file; both hand the
// destroyed actor to the manager's destroy pass in every iteration.
#include "tests/engine/actor/ActorObjectTestSupport.h"

#include "client/actoredit/ActorEditable.h"
#include "client/actoredit/FontCNRender.h"
#include "client/input/InputSystem.h"
#include "engine/helpergeometry/QueryObjectManager.h"

#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>
#include <string>

namespace
{
// Two default body parts, of which only the coat carries a static mesh, so coatMesh has a single
// candidate. The idle skill lists no effects, which lets idleEffect address the one it adds as
// index 0.
const std::string kActor = R"(<Actor name="editor" Skeleton="figure.skel">
  <BodyParts>
    <BodyPart MasterName="body" SlaveName="coat" DefaultUse="true"><Skin MeshName="coat.skin"/>
      <StaticMesh><FileName value="button.mesh"/><SocketName value="spine"/></StaticMesh></BodyPart>
    <BodyPart MasterName="head" SlaveName="cap" DefaultUse="true"/>
  </BodyParts>
  <Skills><Skill Name="idle"><Animation Name="walk.anim" Times="0" Length="0.5"/></Skill></Skills>
  <Anims><Anim Name="walk.anim"/></Anims>
</Actor>)";
// The index is ++turn % 2 with turn starting at 0, so the loops load second.actor first, then
// first.actor, and so on. As setup has already loaded first.actor, no load repeats the file used
// just before it.
const char* const kNames[] = {"first.actor", "second.actor"};

// Each benchmark declares this before its editor, so the editor is destroyed while the files, the
// query manager and the singletons are still there.
struct EditorWorld
{
    EditorWorld()
    {
        for (const char* name : kNames)
            world.write(name, kActor);
        // Created and destroyed with the struct because the library may call a benchmark function
        // several times while it settles the iteration count; each call then starts from a new
        // input system.
        ZEPH::Singleton<QUADRON::InputSystem>::create();
    }
    ~EditorWorld()
    {
        // The destructor body runs before the members are destroyed, so both singletons go while
        // world and queries still exist.
        ZEPH::Singleton<QUADRON::InputSystem>::destroy();
        ZEPH::Singleton<ZEPH::FontCNRenderManager>::destroy();
    }
    // Both timed loops call this inside the measured part, so the cost of clearing away the
    // replaced actor counts on each side.
    static void destroyPass()
    {
        ZEPH::ActorManager::Instance()->preUpdateActors();
        ZEPH::ActorManager::Instance()->DestroyDelayActors(true);
    }

    ActorWorld world;
    ZEPH::QueryObjectManager queries;
};

void BM_EditorReload(benchmark::State& state)
{
    EditorWorld world;
    // The first load happens here, outside the timing; every timed Reload therefore replaces an
    // actor that already exists.
    Editor::ActorEditable editor(kNames[0], true);
    std::size_t turn = 0;
    for (auto _ : state)
    {
        editor.Reload(kNames[++turn % 2], true);
        EditorWorld::destroyPass();
        benchmark::DoNotOptimize(editor.getActor());
    }
}
BENCHMARK(BM_EditorReload);

void BM_ManagerCreateActor(benchmark::State& state)
{
    EditorWorld world;
    ZEPH::ActorManager& manager = *ZEPH::ActorManager::Instance();
    const auto create = [&manager](const char* name) {
        return manager.CreateActor(name, "idle", 0, false, false, true, false, true, true, true, true, false);
    };
    ZEPH::ActorObject* actor = create(kNames[0]);
    std::size_t turn = 0;
    for (auto _ : state)
    {
        // The old actor is given up before its replacement is made, and the pointer is overwritten
        // by the next line, so nothing here touches the old object once the destroy pass has run.
        manager.DestroyActor(actor);
        actor = create(kNames[++turn % 2]);
        EditorWorld::destroyPass();
        benchmark::DoNotOptimize(actor);
    }
}
BENCHMARK(BM_ManagerCreateActor);

// The coat's static mesh: its body-part id and its template element.
std::pair<std::uint32_t, ZEPH::ActorTemplateData::StaticMesh*> coatMesh(const Editor::ActorEditable& editor)
{
    // Takes the first body part that has any static mesh, and that part's first mesh; parts
    // without one, such as the cap, are passed over.
    for (const auto& [id, part] : editor.getTemplateBodyParts())
        if (!part->StaticMeshes.empty())
            return {id, part->StaticMeshes[0].get()};
    // The callers use the pointer without testing it, so kActor must keep at least one StaticMesh
    // element.
    return {0, nullptr};
}

void BM_GetMeshProperties(benchmark::State& state)
{
    EditorWorld world;
    Editor::ActorEditable editor(kNames[0], true);
    // Both ids are found once, before the loop, so the timing covers only GetMeshProperties and
    // not this search.
    const auto [part, mesh] = coatMesh(editor);
    const auto meshId = static_cast<std::uint32_t>(mesh->Id);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.GetMeshProperties(part, meshId));
}
BENCHMARK(BM_GetMeshProperties);

// The same members and forms, written by hand from the element the editor would find.
void BM_RapidJsonMeshObject(benchmark::State& state)
{
    EditorWorld world;
    Editor::ActorEditable editor(kNames[0], true);
    // This refers to an element owned by the editor's template, so the editor has to outlive the
    // loop and must not reload while the reference is in use.
    const ZEPH::ActorTemplateData::StaticMesh& m = *coatMesh(editor).second;
    using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
    // Floats are widened to double before they are written, so a component of 0.1f comes out as
    // 0.10000000149011612 while 0.5f stays 0.5. The longer digits are part of the formatting work
    // being timed.
    const auto colour = [](Writer& w, const char* key, const ZEPH::Color& c) {
        w.Key(key);
        w.StartArray();
        for (float v : {c.r, c.g, c.b, c.a})
            w.Double(v);
        w.EndArray();
    };
    for (auto _ : state)
    {
        // Buffer and writer are made anew in every iteration, so the buffer's allocation and
        // growth count in the time. A writer also holds one finished root object and would need a
        // Reset before a second.
        rapidjson::StringBuffer buffer;
        Writer w(buffer);
        w.StartObject();
        w.Key("bind_part");
        // Passing the size spares the writer a strlen and keeps any zero byte inside the name.
        w.String(m.SocketName.c_str(), static_cast<rapidjson::SizeType>(m.SocketName.size()));
        w.Key("position");
        w.StartArray();
        for (float v : {m.Position.x, m.Position.y, m.Position.z})
            w.Double(v);
        w.EndArray();
        w.Key("rotation");
        w.StartArray();
        for (float v : {m.Pitch, m.Yaw, m.Roll})
            w.Double(v);
        w.EndArray();
        w.Key("scale");
        w.Double(m.Scale);
        w.Key("alpha");
        w.Double(m.LocalAlpha);
        w.Key("discard_alpha");
        w.Double(m.DiscardAlpha);
        w.Key("bloom");
        w.Bool(m.UseBloom);
        w.Key("brightness_scale");
        w.Double(m.LocalBrightnessScale);
        w.Key("transparent_nearest_slice");
        w.Bool(m.UseTransparentNearestSlice);
        colour(w, "overlay_color", m.OverlayColor);
        colour(w, "specular_color", m.SpecularColor);
        w.Key("overlay_color_replace_mode");
        w.Bool(m.UseOverlayColorReplaceMode);
        w.Key("specular_coef");
        w.Double(m.SpecularCoef);
        w.Key("reflect");
        w.Bool(m.UseReflect);
        w.Key("reflect_texture");
        w.String(m.ReflectTexture.c_str(), static_cast<rapidjson::SizeType>(m.ReflectTexture.size()));
        w.Key("reflect_scale");
        w.Double(m.ReflectScale);
        w.Key("reflect_mask_texture");
        w.String(m.ReflectMaskTexture.c_str(), static_cast<rapidjson::SizeType>(m.ReflectMaskTexture.size()));
        w.Key("edge");
        w.Bool(m.UseEdge);
        colour(w, "edge_color", m.EdgeColor);
        w.Key("original_color");
        w.Bool(m.UseOriginalcolor);
        w.EndObject();
        // The text is copied into an engine string inside the timing, so the reference pays for
        // that copy as well as for filling the buffer. GetSize leaves out the terminator that
        // GetString adds.
        benchmark::DoNotOptimize(ZEPH::String(buffer.GetString(), buffer.GetSize()));
    }
}
BENCHMARK(BM_RapidJsonMeshObject);

// A skill effect with values of every kind; no effect manager runs, so both sides write the
// length as 0 without a file lookup.
ZEPH::ActorTemplateData::ActorEffect& idleEffect(Editor::ActorEditable& editor)
{
    // Call this once per editor: the setters below and the returned reference use index 0, so a
    // second call would add another effect and still change the first.
    editor.AddSkEffect("idle", "spark.effect");
    editor.SetSkEffectBindPart("idle", 0, "spine");
    editor.SetSkEffectPosition("idle", 0, 0.1f, 1.5f, -2.0f);
    editor.SetSkEffectRotation("idle", 0, 10.0f, 20.0f, 30.0f);
    editor.SetSkEffectBeginTime("idle", 0, 1500);
    editor.SetSkEffectTimeScale("idle", 0, 0.75f);
    // The reference points into the template data of the editor's current actor, so it is good
    // only while that actor stays loaded.
    return *editor.getActor()->GetTemplateData()->Skills.at("idle")->Effects[0];
}

void BM_GetSkEffectProperties(benchmark::State& state)
{
    EditorWorld world;
    Editor::ActorEditable editor(kNames[0], true);
    // Called for its changes to the template alone; the loop reaches the effect by skill name and
    // index.
    idleEffect(editor);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.GetSkEffectProperties("idle", 0));
}
BENCHMARK(BM_GetSkEffectProperties);

void BM_RapidJsonSkEffectObject(benchmark::State& state)
{
    EditorWorld world;
    Editor::ActorEditable editor(kNames[0], true);
    // The same setup as the editor's side, so both write equal values; here the effect is already
    // at hand and no lookup by skill name or index is timed.
    const ZEPH::ActorTemplateData::ActorEffect& e = idleEffect(editor);
    using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
    const auto triple = [](Writer& w, const char* key, float a, float b, float c) {
        w.Key(key);
        w.StartArray();
        for (float v : {a, b, c})
            w.Double(v);
        w.EndArray();
    };
    for (auto _ : state)
    {
        rapidjson::StringBuffer buffer;
        Writer w(buffer);
        w.StartObject();
        w.Key("length");
        // Double gives 0.0 rather than 0, so the member keeps the form of a floating-point number.
        w.Double(0.0);
        w.Key("bind_part");
        w.String(e.SocketName.c_str(), static_cast<rapidjson::SizeType>(e.SocketName.size()));
        triple(w, "position", e.Position.x, e.Position.y, e.Position.z);
        triple(w, "rotation", e.Pitch, e.Yaw, e.Roll);
        w.Key("scale");
        w.Double(e.Scale);
        w.Key("begin_time");
        w.Double(e.BeginTime);
        w.Key("time_scale");
        w.Double(e.TimeScale);
        w.Key("loop");
        // Int writes the count without a decimal point: 3 stays 3, where Double would give 3.0.
        w.Int(e.Times);
        w.Key("alpha");
        w.Double(e.Alpha);
        w.Key("cycle_time");
        w.Double(e.CycleTime);
        w.Key("follow_actor");
        w.Bool(e.FollowActor);
        w.Key("persist");
        w.Bool(e.Persist);
        w.Key("slowdown_Valuable");
        w.Bool(e.isSlowdownValuable);
        w.EndObject();
        benchmark::DoNotOptimize(ZEPH::String(buffer.GetString(), buffer.GetSize()));
    }
}
BENCHMARK(BM_RapidJsonSkEffectObject);
}
