#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace QUADRON
{
// A process-wide signal name with a small id. The static signals below take the ids 1 to 29 in
// their order; getOrCreate makes further ones on demand. None is ever freed.
class Signal
{
public:
    // A static signal: takes the next id and registers itself.
    explicit Signal(const char* name);
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    const ZEPH::String& getName() const { return m_strName; }
    std::int32_t getId() const { return m_nId; }

    // Enters the signal under id and name; existing entries are not replaced.
    static void registerSignal(Signal* signal, std::int32_t id, const ZEPH::String& name);
    static Signal* getOrCreate(const ZEPH::String& name);
    static Signal* findById(std::int32_t id);
    static Signal* findByName(const ZEPH::String& name);

private:
    ZEPH::String m_strName;
    std::int32_t m_nId;
};

namespace Signals
{
extern Signal update_material;
extern Signal update_decal;
extern Signal name;
extern Signal on_exit_scene;
extern Signal enter_scene;
extern Signal ready;
extern Signal size;
extern Signal originSize;
extern Signal position;
extern Signal rotation;
extern Signal on_destroy;
extern Signal master_pivot_pos;
extern Signal slave_pivot_pos;
extern Signal part_touch_part_end;
extern Signal part_touch_part_begin;
extern Signal part_touch_entity_begin;
extern Signal part_touch_entity_end;
extern Signal delay_remove;
extern Signal mesh_load;
extern Signal mesh_remove;
extern Signal bind_func_key;
extern Signal unbind_func_key;
extern Signal move_node_jump;
extern Signal volume_changed;
extern Signal on_vacd_ready;
extern Signal update_instance;
extern Signal update_scene_ui;
extern Signal movableNode_move;
extern Signal light_actived;

// Passed to scene events when a download ends; not a registered signal.
inline constexpr const char* on_downloaded = "on_downloaded";
}
}
