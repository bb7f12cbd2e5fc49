#pragma once

#include "engine/debug/Fnv1aHash.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/String.h"
#include "engine/renderstage/FullScreenPass.h"
#include "engine/renderstage/PostProcessRenderStage.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
// The full-screen materials scripts add to the end of the post-processing chain: a program of
// the game's shader definitions, the built-in values it asks for ("ScnSamp", "ScreenSize",
// "CamPosOld", "CamPosNew") and float uniforms of its own that scripts set. The active ones
// draw, in the order activated, into one scratch target copied back once. One helper belongs to
// each initialised post-process stage; the script operations reach the latest one. Main thread.
class PostProcessRenderStage::GameMatHelper
{
public:
    // A custom uniform's value; the material reads it where it lies.
    struct Param
    {
        std::uint32_t type = SPT_FLOAT;
        float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };
    struct Entry
    {
        FullScreenPass pass;
        // Node-based, so a record never moves while its entry lives.
        std::unordered_map<String, Param, Fnv1aHash, std::equal_to<>, SA<std::pair<const String, Param>>> params;
    };

    explicit GameMatHelper(PostProcessRenderStage& stage);
    ~GameMatHelper();
    GameMatHelper(const GameMatHelper&) = delete;
    GameMatHelper& operator=(const GameMatHelper&) = delete;

    // The helper of the stage initialised last; null while none is.
    static GameMatHelper* current() { return s_pCurrent; }

    // False, with nothing made, for a name already registered ("%s duplicated"), a program that
    // does not exist ("no shader program %s") or no initialised stage. Both lists are split into
    // words: any run of letters, digits and underscores.
    static bool addMaterial(const String& name, const String& program, const String& builtIns, const String& customs);
    static void removeMaterial(const String& name);
    // Appends it to the active list or takes it out; activating an active one only warns.
    static void activateMaterial(const String& name, bool activate);

    // Writes the custom uniform's first floats; a value of another type re-registers the uniform.
    template <typename T>
    void setParam(const String& material, const String& uniform, const T& value);

    // The active materials over the scene colour, through the scratch target, copied back once.
    void draw();
    bool hasActive() const { return !m_active.empty(); }
    const std::vector<Entry*>& getActive() const { return m_active; }
    const Entry* find(const String& name) const;
    std::size_t size() const { return m_registry.size(); }

private:
    bool add(const String& name, const String& program, const String& builtIns, const String& customs);
    void remove(const String& name);
    void activate(const String& name, bool on);
    void addBuiltIn(Material& material, const String& word);

    PostProcessRenderStage& m_stage;
    std::unordered_map<String, std::unique_ptr<Entry>, Fnv1aHash, std::equal_to<>,
                       SA<std::pair<const String, std::unique_ptr<Entry>>>>
        m_registry;
    std::vector<Entry*> m_active;
    // The current camera's previous and current position at the draw, for "camPosOld" and "camPosNew".
    Vector3 m_camPosOld;
    Vector3 m_camPosNew;

    static inline GameMatHelper* s_pCurrent = nullptr;
};

// The script operation over the current helper: "%s not found" without the material, "%s not
// specified by addMaterial" for a uniform its custom list did not declare. For float, Vector2,
// Vector3 and Vector4.
template <typename T>
void _setParam(const String& material, const String& uniform, const T& value);
}
