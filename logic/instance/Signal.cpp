#include "logic/instance/Signal.h"

#include "engine/memory/StlAllocator.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace QUADRON
{
namespace
{
struct SignalRegistry
{
    std::map<std::int32_t, Signal*> byId;
    std::map<ZEPH::String, Signal*, std::less<ZEPH::String>, ZEPH::SA<std::pair<const ZEPH::String, Signal*>>> byName;
    std::vector<std::unique_ptr<Signal>> created; // by getOrCreate; live until the process ends
    std::int32_t counter = 0;
};

// Function-local: the static signals register during static initialisation.
SignalRegistry& registry()
{
    static SignalRegistry s_registry;
    return s_registry;
}
}

Signal::Signal(const char* name) : m_strName(name), m_nId(++registry().counter)
{
    registerSignal(this, m_nId, m_strName);
}

void Signal::registerSignal(Signal* signal, std::int32_t id, const ZEPH::String& name)
{
    registry().byId.emplace(id, signal);
    registry().byName.emplace(name, signal);
}

Signal* Signal::getOrCreate(const ZEPH::String& name)
{
    if (Signal* existing = findByName(name))
        return existing;
    registry().created.push_back(std::make_unique<Signal>(name.c_str()));
    return registry().created.back().get();
}

Signal* Signal::findById(std::int32_t id)
{
    const auto found = registry().byId.find(id);
    return found == registry().byId.end() ? nullptr : found->second;
}

Signal* Signal::findByName(const ZEPH::String& name)
{
    const auto found = registry().byName.find(name);
    return found == registry().byName.end() ? nullptr : found->second;
}

// Defined in id order: their construction order gives the ids that peers and scripts know.
namespace Signals
{
Signal update_material("update_material");
Signal update_decal("update_decal");
Signal name("name");
Signal on_exit_scene("on_exit_scene");
Signal enter_scene("enter_scene");
Signal ready("ready");
Signal size("size");
Signal originSize("originSize");
Signal position("position");
Signal rotation("rotation");
Signal on_destroy("on_destroy");
Signal master_pivot_pos("master_pivot_pos");
Signal slave_pivot_pos("slave_pivot_pos");
Signal part_touch_part_end("part_touch_part_end");
Signal part_touch_part_begin("part_touch_part_begin");
Signal part_touch_entity_begin("part_touch_entity_begin");
Signal part_touch_entity_end("part_touch_entity_end");
Signal delay_remove("delay_remove");
Signal mesh_load("mesh_load");
Signal mesh_remove("mesh_remove");
Signal bind_func_key("bind_func_key");
Signal unbind_func_key("unbind_func_key");
Signal move_node_jump("move_node_jump");
Signal volume_changed("volume_changed");
Signal on_vacd_ready("on_vacd_ready");
Signal update_instance("update_instance");
Signal update_scene_ui("update_scene_ui");
Signal movableNode_move("movableNode_move");
Signal light_actived("light_actived");
}
}
