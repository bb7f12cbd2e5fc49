/*
 * Builds the Lua module table of the world editor and adapts script calls to the widget renderers,
 * the gizmo, the scaler and map saving. An adapter reads its arguments from the stack, calls a
 * shared instance and pushes the answer or raises a script error. Widgets are known to scripts by
 * a small userdata that holds their id, written by pushWidgetId and verified by checkWidgetId.
 * Saving and shell notification run through hooks installed from outside, and luaopen_editor_core
 * joins all functions into one table with three sub-tables.
 */
#include "client/editor/EditorScriptModule.h"

#include "client/editor/BlockWidgetRender.h"
#include "client/editor/EditChunkBuffer.h"
#include "client/editor/EditChunkLibrary.h"
#include "client/editor/EditorScriptUtilities.h"
#include "client/editor/FrameWidgetRenderer.h"
#include "client/editor/GizmoRenderer.h"
#include "client/editor/PCFrameWidgetRenderer.h"
#include "client/editor/ScalerRenderer.h"
#include "engine/log/Log.h"
#include "logic/mapstorage/MapStorage.h"
#include "logic/scriptlib/misc/ScriptFilePath.h"
#include "logic/world/MapInstance.h"
#include "logic/world/MapManager.h"
#include "logic/world/World.h"

#include <lua.hpp>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
// Null until the setters run. Without notify the script gets an empty answer; without save or
// saveAs, saveMap logs an error and writes nothing.
struct Hooks
{
    EditorScriptModule::SaveMap save = nullptr;
    EditorScriptModule::SaveMapAs saveAs = nullptr;
    EditorScriptModule::ShellNotify notify = nullptr;
};
Hooks& hooks()
{
    static Hooks s_hooks;
    return s_hooks;
}

constexpr std::size_t kWidgetIdBytes = 8;

// Widget ids: a full userdata of 8 bytes without a metatable, the id in the first 4.
std::int32_t checkWidgetId(lua_State* L)
{
    // The length is asked only of a full userdata. It also keeps chunk buffers out, as even one
    // with a single cell has 16 + 4 = 20 bytes.
    bool valid = lua_type(L, 1) == LUA_TUSERDATA && lua_rawlen(L, 1) == kWidgetIdBytes;
    // lua_getmetatable pushes something only if there is a metatable, so the pop belongs inside
    // this branch.
    if (valid && lua_getmetatable(L, 1) != 0)
    {
        lua_pop(L, 1);
        valid = false;
    }
    if (!valid)
        luaL_argerror(L, 1, "widget id expected");
    return *static_cast<const std::int32_t*>(lua_touserdata(L, 1));
}

void pushWidgetId(lua_State* L, std::int32_t id)
{
    auto* block = static_cast<std::int32_t*>(lua_newuserdata(L, kWidgetIdBytes));
    block[0] = id;
    // lua_newuserdata leaves its memory unset, so the unused half is given a fixed value too.
    block[1] = 0;
}

// The flag in the topmost slot, taken off the stack; a boolean is no integer.
bool popFlag(lua_State* L)
{
    const int top = lua_gettop(L);
    // With an empty stack index 1 is asked, so that the error names argument 1. The last argument
    // counts: after an id, 1 and 0 the flag is false.
    const bool flag = luaL_checkinteger(L, top > 0 ? top : 1) != 0;
    lua_pop(L, 1);
    return flag;
}

std::uint32_t checkColour(lua_State* L, int arg)
{
    // Keeps the low 32 bits, so -1 and 0xFFFFFFFF are the same colour.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(luaL_checkinteger(L, arg)));
}

// One reversed axis is enough. Equal ends do not count as reversed, so a flat box is let through.
bool above(const ZEPH::Vector3& min, const ZEPH::Vector3& max)
{
    return min.x > max.x || min.y > max.y || min.z > max.z;
}

// The world is reached through the current map, so while there is no map the result is null.
World* currentWorld()
{
    MapInstance* map = EditChunkLibrary::currentMap();
    return map != nullptr ? map->getWorld() : nullptr;
}

// Asked anew at every call: the editor type can change while the module lives.
FrameWidgetRendererBase& currentFrameRenderer()
{
    World* world = currentWorld();
    if (world != nullptr && world->checkEditor(1))
        return FrameWidgetRenderer::instance();
    // Also the choice when there is no world, so callers always get a renderer.
    return PCFrameWidgetRenderer::instance();
}

void pushBoolean(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }

int notify(lua_State* L)
{
    std::size_t length = 0;
    // The length is taken along here and for the answer, so a zero byte inside the text does not
    // end it on the Lua side.
    const char* text = luaL_checklstring(L, 1, &length);
    const ZEPH::String answer = hooks().notify != nullptr ? hooks().notify(ZEPH::String(text, length)) : ZEPH::String();
    lua_pushlstring(L, answer.data(), answer.size());
    return 1;
}

// Accepts any arguments and gives no result, so scripts may call it without an error.
int testChunk(lua_State*) { return 0; }

int hasWidget(lua_State* L)
{
    pushBoolean(L, currentFrameRenderer().hasWidget());
    return 1;
}

int newWidgetFrame(lua_State* L)
{
    const ZEPH::Vector3 min = EditChunkLibrary::readNumberPos(L, 1);
    const ZEPH::Vector3 max = EditChunkLibrary::readNumberPos(L, 2);
    if (above(min, max))
        EditChunkLibrary::fail(L, "box is invalid");
    std::int32_t id = 0;
    // The id is handed to the script only after newFrame returned true; otherwise the call ends in
    // a script error and nothing is pushed.
    if (!currentFrameRenderer().newFrame(min, max, id))
        EditChunkLibrary::fail(L, "create error");
    pushWidgetId(L, id);
    return 1;
}

int delWidgetFrame(lua_State* L)
{
    pushBoolean(L, currentFrameRenderer().deleteFrame(checkWidgetId(L)));
    return 1;
}

int showWidgetFrame(lua_State* L)
{
    // The flag has to come off first. If the script passed nothing but a flag, slot 1 is then
    // empty and checkWidgetId raises the error.
    const bool shown = popFlag(L);
    pushBoolean(L, currentFrameRenderer().setShow(checkWidgetId(L), shown));
    return 1;
}

int setCanDragFaceWidgetFrame(lua_State* L)
{
    const bool canDrag = popFlag(L);
    pushBoolean(L, currentFrameRenderer().setCanDragFace(checkWidgetId(L), canDrag));
    return 1;
}

// Serves single blocks and whole chunks alike: both become widgets of BlockWidgetRender, which is
// why one delete function can stand under two script names.
int newBlockWidget(lua_State* L, const BlockPos& origin, const EditChunkBuffer& buffer)
{
    std::int32_t id = 0;
    if (!BlockWidgetRender::instance().newWidget(origin, buffer, id))
        EditChunkLibrary::fail(L, "create error");
    pushWidgetId(L, id);
    return 1;
}

int newWidgetBlock(lua_State* L)
{
    const BlockPos pos = EditChunkLibrary::readIntPos(L, 1);
    const auto blockId = static_cast<std::int32_t>(static_cast<std::uint32_t>(luaL_checkinteger(L, 2)));
    // One cell is within the limits of cellCountOf, so push does not return null here. Air is
    // included, so block id 0 is a selected cell as well. The buffer stays on the stack while the
    // widget is made, out of the collector's reach, and is not returned, as only the id above it
    // is.
    EditChunkBuffer* one = EditChunkBuffer::push(L, true, 1, 1, 1);
    one->ids()[0] = blockId;
    return newBlockWidget(L, pos, *one);
}

int newWidgetChunk(lua_State* L)
{
    const BlockPos origin = EditChunkLibrary::readIntPos(L, 1);
    // check raises an error for anything but a chunk buffer, whereas set_chunk and clr_chunk
    // quietly ignore an argument that is no userdata.
    return newBlockWidget(L, origin, *EditChunkBuffer::check(L, 2));
}

int delWidgetBlock(lua_State* L)
{
    pushBoolean(L, BlockWidgetRender::instance().deleteWidget(checkWidgetId(L)));
    return 1;
}

int showWidgetBlock(lua_State* L)
{
    const bool shown = popFlag(L);
    pushBoolean(L, BlockWidgetRender::instance().setShow(checkWidgetId(L), shown));
    return 1;
}

int gizmoSetPos(lua_State* L)
{
    GizmoRenderer::instance().setPosition(EditChunkLibrary::readNumberPos(L, 1));
    return 0;
}

int gizmoSetBox(lua_State* L)
{
    // Read into a local first, so that argument 1 is checked before argument 2.
    const ZEPH::Vector3 min = EditChunkLibrary::readNumberPos(L, 1);
    GizmoRenderer::instance().setBox(min, EditChunkLibrary::readNumberPos(L, 2));
    return 0;
}

int gizmoSwitch(lua_State* L)
{
    GizmoRenderer::instance().setVisible(popFlag(L));
    return 0;
}

// Despite the script name this takes two positions, the corners of a box.
int scalerSetPos(lua_State* L)
{
    const ZEPH::Vector3 min = EditChunkLibrary::readNumberPos(L, 1);
    ScalerRenderer::instance().setBox(min, EditChunkLibrary::readNumberPos(L, 2));
    return 0;
}

int scalerSwitch(lua_State* L)
{
    ScalerRenderer::instance().setVisible(popFlag(L));
    return 0;
}

// The member pointer is a template argument, so each flag gets a plain function of its own that
// fits a luaL_Reg entry without upvalues.
template <bool GizmoRenderer::* Flag>
int setController(lua_State* L)
{
    GizmoRenderer::instance().*Flag = popFlag(L);
    return 0;
}

// The saving itself raises nothing: map errors are logged.
void saveMap(MapInstance& map, const char* path)
{
    const Hooks& saving = hooks();
    // Both hooks are required up front, even though a single call uses only one of them.
    if (saving.save == nullptr || saving.saveAs == nullptr)
    {
        ZEPH_LOG_ERROR("save_map: maps cannot be saved here");
        return;
    }
    try
    {
        if (path != nullptr)
        {
            std::string systemPath;
            // A refused path ends the call before any storage is looked up or written.
            if (!ScriptFilePath::confine(path, "save_map", systemPath))
            {
                ZEPH_LOG_ERROR("save_map: %s is refused; nothing is saved", path);
                return;
            }
            MapManager* manager = map.getWorld() != nullptr ? map.getWorld()->getMapManager() : nullptr;
            const std::shared_ptr<MapStorage> there = manager != nullptr ? manager->findMapStorage(path) : nullptr;
            // A path that leads to the map's own storage means a plain save; any other path gets a
            // copy. The null test is needed for a map without storage: null would equal null, and
            // the path would be ignored in favour of a plain save.
            if (there == nullptr || there != map.getStorage())
            {
                if (!saving.saveAs(map, path))
                    ZEPH_LOG_ERROR("save_map: the copy at %s was not written", path);
                return;
            }
        }
        if (!saving.save(map))
            ZEPH_LOG_ERROR("save_map: the map was not written");
    }
    catch (const std::exception& error)
    {
        // Caught for each map separately, so in saveAllMaps an exception from one map does not
        // keep the next ones from being saved.
        ZEPH_LOG_ERROR("save_map: %s", error.what());
    }
}

int saveMap(lua_State* L)
{
    const int type = lua_type(L, 1);
    // A number is accepted and turned into a string in its stack slot, where the text stays valid
    // during the call. Any other type, or no argument, means no path and so a plain save.
    const char* path = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, 1) : nullptr;
    if (MapInstance* map = EditChunkLibrary::currentMap())
        saveMap(*map, path);
    else
        ZEPH_LOG_ERROR("save_map: no current map");
    // The script gets no result in either case; a failure shows only in the log.
    return 0;
}

void saveAllMaps()
{
    World* world = currentWorld();
    MapManager* manager = world != nullptr ? world->getMapManager() : nullptr;
    if (manager == nullptr)
    {
        ZEPH_LOG_ERROR("save_all_map: no world with maps");
        return;
    }
    // Null entries and maps that are not exclusive are passed over. The null path sends the others
    // to the plain save.
    for (const std::shared_ptr<MapInstance>& map : manager->getMapInstances())
        if (map != nullptr && map->isExclusive())
            saveMap(*map, nullptr);
}

int saveAllMap(lua_State*)
{
    saveAllMaps();
    return 0;
}

int frameGetPos(lua_State* L)
{
    ZEPH::Vector3 pos;
    if (!currentFrameRenderer().getPos(checkWidgetId(L), pos))
        EditChunkLibrary::fail(L, "frame get pos error");
    EditChunkLibrary::pushNumberPos(L, pos);
    return 1;
}

int frameSetPos(lua_State* L)
{
    // Read before the position, so that a wrong id is reported first when both arguments are bad.
    const std::int32_t id = checkWidgetId(L);
    currentFrameRenderer().setPos(id, EditChunkLibrary::readNumberPos(L, 2));
    return 0;
}

int frameSetBound(lua_State* L)
{
    const std::int32_t id = checkWidgetId(L);
    const ZEPH::Vector3 min = EditChunkLibrary::readNumberPos(L, 2);
    const ZEPH::Vector3 max = EditChunkLibrary::readNumberPos(L, 3);
    // Tested before the renderer is asked, so a reversed box leaves the frame as it was.
    if (above(min, max))
        EditChunkLibrary::fail(L, "box is invalid");
    pushBoolean(L, currentFrameRenderer().setBound(id, min, max));
    return 1;
}

int frameGetBound(lua_State* L)
{
    ZEPH::Vector3 min;
    ZEPH::Vector3 max;
    if (!currentFrameRenderer().getBound(checkWidgetId(L), min, max))
        EditChunkLibrary::fail(L, "frame get pos error");
    // The result is nested: min and max each hold a position table. pushNumberPos leaves exactly
    // one value on the stack, so the outer table is at -2 for both lua_setfield calls.
    lua_createtable(L, 0, 2);
    EditChunkLibrary::pushNumberPos(L, min);
    lua_setfield(L, -2, "min");
    EditChunkLibrary::pushNumberPos(L, max);
    lua_setfield(L, -2, "max");
    return 1;
}

int frameSetColor(lua_State* L)
{
    const std::int32_t id = checkWidgetId(L);
    currentFrameRenderer().setColor(id, checkColour(L, 2));
    return 0;
}

// "set_depth", "set_mark" and "set_show_block" always go to the frame renderer of the editor
// type with bit 1.
template <bool (FrameWidgetRenderer::*Set)(std::int32_t, bool)>
int frameSetSwitch(lua_State* L)
{
    const std::int32_t id = checkWidgetId(L);
    (FrameWidgetRenderer::instance().*Set)(id, luaL_checkinteger(L, 2) != 0);
    return 0;
}

template <bool (BlockWidgetRender::*Get)(std::int32_t, BlockPos&) const>
int blockGet(lua_State* L)
{
    // Any getter that fills a BlockPos fits here, so get_size also answers with a table of x, y
    // and z.
    BlockPos value;
    if (!(BlockWidgetRender::instance().*Get)(checkWidgetId(L), value))
        EditChunkLibrary::fail(L, "create error");
    EditChunkLibrary::pushIntPos(L, value);
    return 1;
}

int blockSetPos(lua_State* L)
{
    const std::int32_t id = checkWidgetId(L);
    BlockWidgetRender::instance().setPos(id, EditChunkLibrary::readIntPos(L, 2));
    return 0;
}

int blockSetColor(lua_State* L)
{
    const std::int32_t id = checkWidgetId(L);
    BlockWidgetRender::instance().setColor(id, checkColour(L, 2));
    return 0;
}

// Two names may share one function: del_widget_chunk is the same as del_widget_block, and
// gizmo_set_pos the same as gizmo_widget_set_pos. The null pair at the end is what stops
// luaL_setfuncs, so new entries go before it.
constexpr luaL_Reg kFunctions[] = {
    {"notify", &notify},
    {"make_chunk", &EditChunkLibrary::makeChunk},
    {"make_chunk_byid", &EditChunkLibrary::makeChunkById},
    {"make_chunk_bytable", &EditChunkLibrary::makeChunkByTable},
    {"set_chunk", &EditChunkLibrary::setChunk},
    {"clr_chunk", &EditChunkLibrary::clrChunk},
    {"test_chunk", &testChunk},
    {"has_widget", &hasWidget},
    {"new_widget_frame", &newWidgetFrame},
    {"del_widget_frame", &delWidgetFrame},
    {"show_widget_frame", &showWidgetFrame},
    {"setCanDragFace_widget_frame", &setCanDragFaceWidgetFrame},
    {"new_widget_block", &newWidgetBlock},
    {"del_widget_block", &delWidgetBlock},
    {"show_widget_block", &showWidgetBlock},
    {"new_widget_chunk", &newWidgetChunk},
    {"del_widget_chunk", &delWidgetBlock},
    {"gizmo_widget_set_pos", &gizmoSetPos},
    {"gizmo_widget_set_box", &gizmoSetBox},
    {"gizmo_widget_switch", &gizmoSwitch},
    {"gizmo_set_pos", &gizmoSetPos},
    {"scaler_widget_set_pos", &scalerSetPos},
    {"scaler_widget_switch", &scalerSwitch},
    {"save_map", &saveMap},
    {"save_all_map", &saveAllMap},
    {"detect_collision", &EditChunkLibrary::detectCollision},
    {"Left_Is_Controller", &setController<&GizmoRenderer::m_bLeftIsController>},
    {"Right_Is_Controller", &setController<&GizmoRenderer::m_bRightIsController>},
    {"Up_Is_Controller", &setController<&GizmoRenderer::m_bUpIsController>},
    {"Down_Is_Controller", &setController<&GizmoRenderer::m_bDownIsController>},
    {"Front_Is_Controller", &setController<&GizmoRenderer::m_bFrontIsController>},
    {"Back_Is_Controller", &setController<&GizmoRenderer::m_bBackIsController>},
    {"md5", &EditorScriptUtilities::md5},
    {"to_utf16", &EditorScriptUtilities::toUtf16},
    {"pid", &EditorScriptUtilities::pid},
    {"zip_open", &EditorScriptUtilities::zipOpen},
    {"zip_add_data", &EditorScriptUtilities::zipAddData},
    {"zip_add_file", &EditorScriptUtilities::zipAddFile},
    {"zip_close", &EditorScriptUtilities::zipClose},
    {"gen_instance_id", &EditorScriptUtilities::genInstanceId},
    {nullptr, nullptr},
};

constexpr luaL_Reg kFrameLib[] = {
    {"get_pos", &frameGetPos},
    {"set_pos", &frameSetPos},
    {"set_bound", &frameSetBound},
    {"get_bound", &frameGetBound},
    {"set_color", &frameSetColor},
    {"set_depth", &frameSetSwitch<&FrameWidgetRenderer::setDepth>},
    {"set_mark", &frameSetSwitch<&FrameWidgetRenderer::setMark>},
    {"set_show_block", &frameSetSwitch<&FrameWidgetRenderer::setShowBlock>},
    {nullptr, nullptr},
};

constexpr luaL_Reg kBlockLib[] = {
    {"get_pos", &blockGet<&BlockWidgetRender::getPos>},
    {"set_pos", &blockSetPos},
    {"set_color", &blockSetColor},
    {nullptr, nullptr},
};

// The block functions plus get_size, since chunk and block widgets live in the same renderer.
constexpr luaL_Reg kChunkLib[] = {
    {"get_pos", &blockGet<&BlockWidgetRender::getPos>},
    {"set_pos", &blockSetPos},
    {"set_color", &blockSetColor},
    {"get_size", &blockGet<&BlockWidgetRender::getSize>},
    {nullptr, nullptr},
};

template <std::size_t N>
constexpr int entries(const luaL_Reg (&)[N])
{
    // Leaves out the closing null pair: kBlockLib has four elements and counts as 3. The number
    // only sizes the table in advance.
    return int(N - 1);
}
}

// Takes effect for modules already open too, because saveMap reads the hooks at each call.
void EditorScriptModule::setMapSaving(SaveMap save, SaveMapAs saveAs)
{
    hooks().save = save;
    hooks().saveAs = saveAs;
}

void EditorScriptModule::setShellNotify(ShellNotify notify) { hooks().notify = notify; }
}

// C linkage keeps the name as Lua's loader for C modules looks it up: luaopen_ followed by the
// module name, with dots turned into underscores.
extern "C" int luaopen_editor_core(lua_State* L)
{
    using namespace QUADRON;
    // Raises an error when the running Lua core does not match the headers this module was built
    // with, before any table is made.
    luaL_checkversion(L);
    lua_createtable(L, 0, entries(kFunctions));
    luaL_setfuncs(L, kFunctions, 0);
    const struct
    {
        const char* name;
        const luaL_Reg* functions;
        int count;
    } subTables[] = {{"frame_lib", kFrameLib, entries(kFrameLib)},
                     {"block_lib", kBlockLib, entries(kBlockLib)},
                     {"chunk_lib", kChunkLib, entries(kChunkLib)}};
    for (const auto& sub : subTables)
    {
        lua_createtable(L, 0, sub.count);
        luaL_setfuncs(L, sub.functions, 0);
        // Takes the sub-table off the stack, so the module table is on top again for the next
        // round and, in the end, as the one result.
        lua_setfield(L, -2, sub.name);
    }
    return 1;
}
