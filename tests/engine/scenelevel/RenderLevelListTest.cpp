/*
 * Checks how a render level list files objects by their material and in which order it draws them.
 * An object goes to the default list, to both two-pass lists, to the sorted list or to none.
 * Dispatch then draws the first pass, the default list, the second pass and the sorted list. The
 * objects here draw nothing: they append their names to a vector shared with the fixture, and the
 * tests compare that vector with the expected order.
 */
#include "engine/scenelevel/RenderLevelList.h"

#include "engine/gles2/GLES2Renderer.h"
#include "engine/model/Mesh.h"
#include "engine/rendercore/Material.h"
#include "engine/scenelevel/AbstractRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// Notes its name and the sort value it carries when drawn.
class NoteRender : public AbstractRender
{
public:
    // The mesh is not owned and may be null. The vector is held by reference and must outlive
    // every draw of the object.
    NoteRender(Mesh* mesh, std::string name, std::vector<std::string>& drawn)
        : AbstractRender(nullptr), m_pMesh(mesh), m_strName(std::move(name)), m_drawn(drawn)
    {
    }
    Mesh* getMesh(std::int32_t lod) const override { return lod == 0 ? m_pMesh : nullptr; }
    void render(Renderer&) override
    {
        m_drawn.push_back(m_strName);
        // Copied at the moment of drawing, because the list writes sortValue anew before a later
        // pass. The hook runs after both notes, so a test can change things in the middle of a
        // dispatch.
        sortValues.push_back(sortValue);
        if (onRender)
            onRender();
    }

    std::vector<float> sortValues;
    std::function<void()> onRender;

private:
    Mesh* m_pMesh;
    std::string m_strName;
    std::vector<std::string>& m_drawn;
};

struct MaterialSettings
{
    bool twoPass = false;
    std::uint32_t sortRank = 0;
    bool sortNeedsRank = true;
    bool wantsSort = false;
};

const MaterialSettings kDefault{};
// Rank 0 is enough to be sorted here, since the rank is not asked for. With sortNeedsRank set, the
// filing test below expects rank 1 in the default list and rank 2 in the sorted one.
const MaterialSettings kSorted{false, 0, false, true};
const MaterialSettings kSortedTwoPass{true, 0, false, true};
const MaterialSettings kTwoPass{true, 0, true, false};

class RenderLevelListTest : public testing::Test
{
protected:
    Ref<Material> material(const MaterialSettings& settings)
    {
        // The returned Ref is the sole reference, which lets the tests check for a count of 1
        // after a list has handled the material.
        Ref<Material> made(new Material(Material::StatelessTag, "list"));
        made->twoPass = settings.twoPass;
        made->sortRank = settings.sortRank;
        made->sortNeedsRank = settings.sortNeedsRank;
        made->wantsSort = settings.wantsSort;
        return made;
    }

    // An object over its own mesh, with its own material when settings are given.
    NoteRender* object(const char* name, const MaterialSettings* settings = nullptr, float alpha = 1.0f,
                       float tieValue = 0.0f, float sortValue = 0.0f)
    {
        // Meshes and objects are held through unique_ptr, so the plain pointers given out stay
        // valid when the vectors grow.
        m_meshes.push_back(std::make_unique<Mesh>(name));
        m_meshes.back()->sortTieValue = tieValue;
        m_meshes.back()->sortValue = sortValue;
        m_objects.push_back(std::make_unique<NoteRender>(m_meshes.back().get(), name, m_drawn));
        NoteRender* made = m_objects.back().get();
        made->alpha = alpha;
        // The Ref made here ends with this statement, so from then on the object's own reference
        // keeps the material alive.
        if (settings != nullptr)
            made->setMaterial(material(*settings).get());
        return made;
    }

    std::vector<std::string> dispatch(RenderLevelList& list)
    {
        // Forgets the notes of an earlier dispatch, so the result holds this one alone.
        m_drawn.clear();
        list.dispatch(m_renderer);
        return m_drawn;
    }

    GLES2Renderer m_renderer; // never asked to draw: the objects only take notes
    // Declared before the objects, which point to the meshes, and therefore destroyed after them.
    std::vector<std::unique_ptr<Mesh>> m_meshes;
    std::vector<std::unique_ptr<NoteRender>> m_objects;
    std::vector<std::string> m_drawn;
};

using Names = std::vector<std::string>;

TEST_F(RenderLevelListTest, FilesByMaterial)
{
    struct Case
    {
        const char* what;
        const MaterialSettings* own;   // the object's own material, or none
        const MaterialSettings* given; // the material handed to add, or none
        bool primaryVisible;
        Names defaultList, twoPassList, sortedList;
    };
    const MaterialSettings rankOne{false, 1, true, true};
    const MaterialSettings rankTwo{false, 2, true, true};
    // A given material takes precedence over the object's own, and without either the object is
    // filed nowhere. An invisible primary rules out sorting: the object then goes where it would
    // without it, to the two-pass lists if its material has two passes, otherwise to the default
    // list. A two-pass object is expected in both of its lists.
    const Case cases[] = {
        {"no material", nullptr, nullptr, true, {}, {}, {}},
        {"default material", &kDefault, nullptr, true, {"o"}, {}, {}},
        {"given beats own", &kDefault, &kSorted, true, {}, {}, {"o"}},
        {"sorted", &kSorted, nullptr, true, {}, {}, {"o"}},
        {"sorted, invisible primary", &kSorted, nullptr, false, {"o"}, {}, {}},
        {"sorted two-pass, invisible primary", &kSortedTwoPass, nullptr, false, {}, {"o"}, {}},
        {"two-pass", &kTwoPass, nullptr, true, {}, {"o"}, {}},
        {"rank 1 needed", &rankOne, nullptr, true, {"o"}, {}, {}},
        {"rank 2", &rankTwo, nullptr, true, {}, {}, {"o"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RenderLevelList list;
        NoteRender* one = object("o", c.own);
        NoteRender* primary = object("primary", &kDefault);
        primary->visible = c.primaryVisible;
        // A recognisable earlier value: it shows whether add left the primary's renderList alone,
        // as it must when there is no material, or pointed it to the new list.
        RenderLevelList earlier;
        primary->renderList = &earlier;
        list.add(one, primary, c.given != nullptr ? material(*c.given) : Ref<Material>());
        auto names = [one](const RenderLevelList::List& filed) {
            Names out;
            for (AbstractRender* object : filed)
                out.push_back(object == one ? "o" : "?");
            return out;
        };
        EXPECT_EQ(c.defaultList, names(list.getDefaultList()));
        EXPECT_EQ(c.twoPassList, names(list.getTwoPassFirstList()));
        EXPECT_EQ(c.twoPassList, names(list.getTwoPassSecondList()));
        EXPECT_EQ(c.sortedList, names(list.getSortedList()));
        EXPECT_EQ(c.own == nullptr && c.given == nullptr ? &earlier : &list, primary->renderList);
        // The list is noted on the primary when there is one, not on the object filed for it.
        EXPECT_EQ(nullptr, one->renderList);
    }
}

TEST_F(RenderLevelListTest, AddDropsTheMaterialReference)
{
    RenderLevelList list;
    Ref<Material> given = material(kSorted);
    NoteRender* one = object("o");
    list.add(one, nullptr, given);
    // Only the test's own reference is left, so filing has kept none. With no primary, the list is
    // noted on the object itself.
    EXPECT_EQ(1, given->getRefCount());
    EXPECT_EQ(&list, one->renderList);
    // The object's own material keeps the object's reference.
    NoteRender* two = object("two", &kDefault);
    list.add(two, nullptr, {});
    list.add(two, nullptr, {});
    // Filed twice, the object's material still has a single reference; one kept for each add would
    // make it 3.
    EXPECT_EQ(1, two->getMaterial()->getRefCount());
}

TEST_F(RenderLevelListTest, DrawsInTheFixedOrder)
{
    struct Case
    {
        const char* what;
        RenderLevelList::Comparator defaultOrder, twoPassOrder, sortedOrder;
        Names expected;
    };
    // Objects filed as: d1 (default), A (sorted, alpha 1, tie 5), t (two-pass), B (sorted, 0.5),
    // d2 (default), C (sorted, alpha 1, tie 1).
    auto byNameDescending = [](AbstractRender* a, AbstractRender* b) {
        return static_cast<NoteRender*>(a)->getMesh(0)->getName() > static_cast<NoteRender*>(b)->getMesh(0)->getName();
    };
    // The built-in order puts higher alpha first and then the lower tie value: C (1, tie 1), A (1,
    // tie 5), B (0.5). Without a comparator the default list keeps its filing order, d1 before d2.
    // Own comparators change the order within a list, but not the order in which the lists are
    // drawn.
    const Case cases[] = {
        {"built-in orders", {}, {}, {}, {"t", "d1", "d2", "t", "C", "A", "B"}},
        {"own orders", byNameDescending, byNameDescending, byNameDescending, {"t", "d2", "d1", "t", "C", "B", "A"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RenderLevelList list(c.defaultOrder, c.twoPassOrder, c.sortedOrder);
        list.add(object("d1", &kDefault), nullptr, {});
        list.add(object("A", &kSorted, 1.0f, 5.0f), nullptr, {});
        list.add(object("t", &kTwoPass), nullptr, {});
        list.add(object("B", &kSorted, 0.5f), nullptr, {});
        list.add(object("d2", &kDefault), nullptr, {});
        list.add(object("C", &kSorted, 1.0f, 1.0f), nullptr, {});
        EXPECT_EQ(c.expected, dispatch(list));
        // The lists keep their filing order, and a second dispatch draws the same again.
        EXPECT_EQ(c.expected, dispatch(list));
    }
}

TEST_F(RenderLevelListTest, BuiltInOrderKeepsFilingOrderAmongEquals)
{
    RenderLevelList list;
    // Alpha and tie value are equal for all three, so nothing but the filing order can separate
    // them.
    for (const char* name : {"first", "second", "third"})
        list.add(object(name, &kSorted, 0.5f, 2.0f), nullptr, {});
    EXPECT_EQ((Names{"first", "second", "third"}), dispatch(list));
}

TEST_F(RenderLevelListTest, SortedListDrawsAsAStableSortByTheBuiltInOrder)
{
    RenderLevelList list;
    std::vector<AbstractRender*> filed;
    for (int i = 0; i < 200; ++i)
    {
        // Alpha takes five values and the tie value four, which makes 20 pairs for 200 objects and
        // so many equal ones. For i = 3 they are 21 % 5 = 1, an alpha of 0.25, and 33 % 4 = 1.
        // Object 13 gets a NaN alpha, for which both < and > are false; its place must still match
        // the reference sort.
        const float alpha = (i * 7 % 5) * 0.25f;
        NoteRender* made = object(("o" + std::to_string(i)).c_str(), &kSorted, i == 13 ? NAN : alpha, float(i * 11 % 4));
        list.add(made, nullptr, {});
        filed.push_back(made);
    }
    // The reference starts from the filing order, so the comparison also checks that equal objects
    // keep it.
    std::stable_sort(filed.begin(), filed.end(), RenderLevelList::builtInOrder);
    Names expected;
    for (AbstractRender* one : filed)
        expected.push_back(static_cast<NoteRender*>(one)->getMesh(0)->getName().c_str());
    EXPECT_EQ(expected, dispatch(list));
}

TEST_F(RenderLevelListTest, TwoPassSortWritesSortValuesBeforeEachPass)
{
    std::vector<std::string> compared;
    RenderLevelList list({}, [](AbstractRender* a, AbstractRender* b) { return a->sortValue > b->sortValue; });
    NoteRender* low = object("low", &kTwoPass, 1.0f, 0.0f, 1.0f);
    NoteRender* high = object("high", &kTwoPass, 1.0f, 0.0f, 2.0f);
    NoteRender* between = object("d", &kDefault);
    list.add(low, nullptr, {});
    list.add(high, nullptr, {});
    list.add(between, nullptr, {});
    // Must be overwritten by the mesh's value before the first pass. The first sort then sees high
    // 2 and low 1, the second sees low 3 and high 2, and low notes 1 and 3 as it is drawn.
    low->sortValue = -7.0f;
    // The default list, drawn between the passes, raises low's mesh: the second pass sorts by it.
    between->onRender = [low] { low->getMesh(0)->sortValue = 3.0f; };
    EXPECT_EQ((Names{"high", "low", "d", "low", "high"}), dispatch(list));
    EXPECT_EQ((std::vector<float>{1.0f, 3.0f}), low->sortValues);
}

TEST_F(RenderLevelListTest, ClearThenDispatchDrawsNothing)
{
    RenderLevelList list;
    list.add(object("d", &kDefault), nullptr, {});
    list.add(object("t", &kTwoPass), nullptr, {});
    NoteRender* sorted = object("s", &kSorted);
    list.add(sorted, nullptr, {});
    // A value the mesh does not have: a sort would replace it with the mesh's 0, so its survival
    // shows that clear left nothing to sort.
    sorted->sortValue = 9.0f;
    list.clear();
    EXPECT_TRUE(dispatch(list).empty());
    EXPECT_EQ(9.0f, sorted->sortValue); // no sort ran
}

TEST_F(RenderLevelListTest, ObjectWithoutMainMeshSortsAsZero)
{
    RenderLevelList list;
    // Built by hand, because object() gives every object a mesh.
    m_objects.push_back(std::make_unique<NoteRender>(nullptr, "meshless", m_drawn));
    NoteRender* meshless = m_objects.back().get();
    meshless->setMaterial(material(kSorted).get());
    meshless->alpha = 1.0f;
    // Must be replaced by 0, as there is no mesh to read from. The tie value counts as 0 too, so
    // at equal alpha this object comes before the one with 0.5, although it was filed second.
    meshless->sortValue = 9.0f;
    list.add(object("tied", &kSorted, 1.0f, 0.5f), nullptr, {});
    list.add(meshless, nullptr, {});
    EXPECT_EQ((Names{"meshless", "tied"}), dispatch(list));
    EXPECT_EQ((std::vector<float>{0.0f}), meshless->sortValues);
}
}
}
