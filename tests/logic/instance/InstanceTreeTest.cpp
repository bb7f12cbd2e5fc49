/*
 * Exercises the instance tree through its public calls: ids and the maps behind them, parenting
 * and child order, searches, destruction, the depth limit and the sweep of orphans. Probes write
 * their name and a notification code to a shared log, so a case clears the log after its set-up
 * and then compares the whole sequence. destroy() takes an instance out of the tree and the id
 * maps at once, while sceneManager.processRemoveList() deletes it later; cases that look past a
 * deletion call both, in that order. Ids go on from case to case, so they are compared with an
 * earlier reading rather than with fixed numbers.
 */
#include "InstanceTestSupport.h"

#include "logic/instance/KeptInstanceLookup.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"

#include <algorithm>
#include <cstddef>
#include <limits>

using InstanceTest::NotificationLog;
using InstanceTest::Probe;
using QUADRON::Instance;

namespace
{
class InstanceTree : public InstanceTest::InstanceFixture
{
};

// Keeps the order of the list, so that comparing the result checks order as well as membership,
// and a failure prints names instead of pointers.
std::vector<std::string> names(const Instance::InstanceList& instances)
{
    std::vector<std::string> result;
    for (const Instance* instance : instances)
        result.emplace_back(instance->getName().c_str());
    return result;
}
}

// A kept look-up answers as the map does after every kind of change to it.
TEST_F(InstanceTree, AKeptLookUpFollowsTheIdMapThroughEveryChange)
{
    Instance* first = make();
    Instance* second = make();
    const std::int64_t id = first->getInstanceID();
    QUADRON::KeptInstanceLookup lookup;
    EXPECT_EQ(lookup.find(id), first);
    // A new instance changes the map without touching this id; the kept answer has to come through
    // that unchanged.
    make();
    EXPECT_EQ(lookup.find(id), first);

    // The old key is left empty and the new one filled. The look-up has just answered the old id
    // with first, so an answer kept without regard to the map would still be first here.
    first->setInstanceID(id + 1000);
    EXPECT_EQ(lookup.find(id), nullptr);
    EXPECT_EQ(lookup.find(id + 1000), first);
    // The id passes to another instance while first is still alive, so checking that the kept
    // instance exists would not be enough.
    second->setInstanceID(id + 1000);
    EXPECT_EQ(lookup.find(id + 1000), second);

    // The id does not fall back to first, which held it before second took it: after the removal
    // it leads to nobody.
    second->destroy();
    sceneManager.processRemoveList();
    // The first check asks for agreement with the map, the second fixes what both must say.
    EXPECT_EQ(lookup.find(id + 1000), Instance::getByInstanceId(id + 1000));
    EXPECT_EQ(lookup.find(id + 1000), nullptr);
}

TEST_F(InstanceTree, RuntimeIdsAreNeverReused)
{
    Instance* first = make();
    Instance* second = make();
    EXPECT_EQ(second->getRuntimeID(), first->getRuntimeID() + 1);
    // Both ids are copied now because first is deleted below and can't be asked afterwards.
    const std::int64_t firstId = first->getRuntimeID();
    const std::int64_t firstInstanceId = first->getInstanceID();
    EXPECT_EQ(Instance::getByRuntimeId(firstId), first);
    EXPECT_EQ(Instance::getByInstanceId(firstInstanceId), first);

    first->destroy();
    sceneManager.processRemoveList();
    EXPECT_EQ(Instance::getByRuntimeId(firstId), nullptr);
    EXPECT_EQ(Instance::getByInstanceId(firstInstanceId), nullptr);
    // With first at n and second at n + 1, the next instance gets n + 2, although n has been free
    // since the deletion.
    EXPECT_EQ(make()->getRuntimeID(), second->getRuntimeID() + 1);
}

// The clocks here lie past the machine's and past any a test before read: the ids only go on from
// the last one handed out.
TEST_F(InstanceTree, InstanceIdsCountWithinAMicrosecondInUnsignedArithmetic)
{
    const std::uint64_t now = 3'000'000'000'000'000ull; // a 2065 clock: its shift overflows int64
    const std::int64_t first = Instance::allocateId(now);
    const std::int64_t second = Instance::allocateId(now);
    const std::int64_t next = Instance::allocateId(now + 1);
    // An id is the clock shifted up by 14 bits with a count from 1 in the low 14. Here 3e15 *
    // 16384 is about 4.9e19, more than 64 bits hold, so the clock's top bits drop out. The same
    // shift in uint64 wraps in a defined way, which makes the two sides comparable.
    EXPECT_EQ(static_cast<std::uint64_t>(first), (now << 14) | 1);
    EXPECT_EQ(first & 0x3fff, 1);
    EXPECT_EQ(second & 0x3fff, 2);
    EXPECT_EQ(next & 0x3fff, 1);
    // Shifting back returns the clock without its top 14 bits, so the expected clock is masked to
    // the 50 that remain. The cast has to come before the shift: this id is negative as an int64,
    // and a signed shift would fill in ones from the left.
    EXPECT_EQ(static_cast<std::uint64_t>(next) >> 14, (now + 1) & (std::numeric_limits<std::uint64_t>::max() >> 14));
}

// A clock set back (by hand or by a time service) would hand out the ids of the time it returns to
// once more, and a voxel terrain names its folder by one: the ids go on from the last until the
// clock passes it, and a microsecond's full count goes on in the next.
TEST_F(InstanceTree, InstanceIdsNeverRepeatWhenTheClockGoesBack)
{
    // Later than the clock of the case above. Both clocks lose the same multiple of 2^50 in the
    // shift, so these ids are still the larger ones when compared as unsigned numbers.
    const std::uint64_t now = 3'100'000'000'000'000ull;
    std::uint64_t last = 0;
    // After now + 10 the readings now, now + 5 and now + 10 do not pass the last id, so they only
    // raise its count; now + 11 does pass it, and the count starts again at 1.
    for (const std::uint64_t reading : {now, now + 10, now, now + 5, now + 10, now + 11})
    {
        SCOPED_TRACE(reading - now);
        const auto id = static_cast<std::uint64_t>(Instance::allocateId(reading));
        EXPECT_GT(id, last);
        last = id;
    }
    EXPECT_EQ(last, ((now + 11) << 14) | 1) << "the clock passed the last id: it is read again";

    // A microsecond has the counts 1 to 0x3fff, which makes 16383 ids. The loop asks for 16384 at
    // one reading, so the last of them moves on to now + 21 with count 1, and count 0 is passed
    // over.
    for (std::uint64_t k = 0; k < 0x4000; ++k)
    {
        const auto id = static_cast<std::uint64_t>(Instance::allocateId(now + 20));
        // An assertion that ends the case, as a broken count could otherwise report thousands of
        // failures from this loop.
        ASSERT_GT(id, last) << k;
        last = id;
    }
    EXPECT_EQ(last, ((now + 21) << 14) | 1);
}

TEST_F(InstanceTree, InsertChildPlacesAndRefuses)
{
    // With two children present, 0 and 1 put the new one before the child at that index. A
    // negative index, the count itself (2) and anything beyond it (7) append.
    const struct
    {
        std::int32_t index;
        std::vector<std::string> expected;
    } cases[] = {
        {-1, {"a", "b", "new"}}, {2, {"a", "b", "new"}}, {7, {"a", "b", "new"}}, {0, {"new", "a", "b"}},
        {1, {"a", "new", "b"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        Probe* parent = probe("parent");
        probe("a")->setParent(parent);
        probe("b")->setParent(parent);
        Probe* child = probe("new");
        // The two setParent calls above notify as well; without this the log would hold more than
        // the insertion.
        log.clear();
        EXPECT_TRUE(parent->insertChild(child, c.index));
        EXPECT_EQ(names(parent->getAllChild()), c.expected);
        // Only the parent hears of it, with code 10. The child gets no 11, which setParent sends
        // at the end of a move.
        EXPECT_EQ(log, (NotificationLog{{"parent", 10}}));
        // insertChild links the list only; a repeat is refused silently.
        EXPECT_EQ(child->getParent(), nullptr);
        // The child still has no parent, so the refusal has to come from the parent's own list and
        // not from getParent().
        EXPECT_FALSE(parent->insertChild(child, -1));
        EXPECT_EQ(parent->getChildrenCount(), 3u);
    }
    Probe* owner = probe("owner");
    Probe* held = probe("held");
    held->setParent(owner);
    // Here the child does have a parent, and the refusal is logged. The spelling in the check
    // below is that of the logged text and must match it letter for letter.
    EXPECT_FALSE(probe("other")->insertChild(held, -1));
    EXPECT_GE(LogCapture::countContaining("allready has parent, please remove it!"), 1u);
}

TEST_F(InstanceTree, RefusedReParentingSendsNothing)
{
    Probe* root = probe("root");
    Probe* child = probe("child");
    Probe* grandchild = probe("grandchild");
    child->setParent(root);
    grandchild->setParent(child);
    log.clear();
    // In turn: under itself, under its own child, under the parent it already has, and the root
    // under its grandchild. The cycles have to be refused because walks up through getParent() end
    // only at a null parent.
    child->setParent(child);
    child->setParent(grandchild);
    child->setParent(root);
    root->setParent(grandchild);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(child->getParent(), root);
    EXPECT_EQ(root->getParent(), nullptr);
}

TEST_F(InstanceTree, AMoveBetweenParentsNotifiesInOrder)
{
    Probe* from = probe("from");
    Probe* to = probe("to");
    Probe* child = probe("child");
    child->setParent(from);
    log.clear();
    child->setParent(to);
    // The child hears first (13) and last (11). In between the old parent hears before the new
    // one, both with code 10, so losing and gaining a child look alike to a parent.
    EXPECT_EQ(log, (NotificationLog{{"child", 13}, {"from", 10}, {"to", 10}, {"child", 11}}));
    EXPECT_EQ(from->getChildrenCount(), 0u);
    EXPECT_EQ(to->getChildAt(0), child);
    // An index past the end answers null.
    EXPECT_EQ(to->getChildAt(1), nullptr);
}

TEST_F(InstanceTree, ObjectsKeepNoParentButStillCountAsChildren)
{
    Instance* parent = make();
    auto* object = make<InstanceTest::WorldObject>();
    object->setParent(parent);
    EXPECT_EQ(object->getParent(), nullptr);
    // The object has no parent to show, so this insertion is accepted after setParent. The list
    // then has it twice: removeChild takes one entry and removeAllChildren counts the one left.
    EXPECT_TRUE(parent->insertChild(object, -1));
    EXPECT_TRUE(parent->removeChild(object));
    EXPECT_EQ(parent->removeAllChildren(), 1);
}

TEST_F(InstanceTree, DestroyRemovesDeepestFirstInTheFixedOrder)
{
    Probe* root = probe("root");
    for (const char* branch : {"a", "b"})
    {
        Probe* node = probe(branch);
        node->setParent(root);
        for (const char* leaf : {"1", "2"})
            probe((std::string(branch) + leaf).c_str())->setParent(node);
    }
    std::vector<std::string> destroyed;
    // The handlers take the instance by value, since the loop variable changes, and the list by
    // reference, so every destroy has to happen while this case runs.
    for (Instance* instance : root->getDescendants())
        instance->connect(QUADRON::Signals::on_destroy,
                          [&destroyed, instance](const ZEPH::String&, const QUADRON::Variant* const*, std::int32_t) {
                              destroyed.emplace_back(instance->getName().c_str());
                          });
    root->connect(QUADRON::Signals::on_destroy, [&destroyed](const ZEPH::String&, const QUADRON::Variant* const*,
                                                               std::int32_t) { destroyed.emplace_back("root"); });

    root->destroy();
    // Children go from last to first, and each subtree goes before its own node: b2 and b1 before
    // b, all of b before a, the root at the end.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b2", "b1", "b", "a2", "a1", "a", "root"}));
    // The scripts are told once for each instance: one root, two branches and four leaves make 7.
    EXPECT_EQ(eval("#removed"), "7");
    EXPECT_TRUE(root->getRemoved());
    EXPECT_EQ(root->getChildrenCount(), 0u);

    // The pointer is still good, because the deletion waits for the pass at the end of the case. A
    // second destroy sends no signal and tells the scripts nothing.
    root->destroy();
    EXPECT_EQ(destroyed.size(), 7u);
    EXPECT_EQ(eval("#removed"), "7");
    sceneManager.processRemoveList();
}

TEST_F(InstanceTree, DeletingAnInstanceNotRemovedEndsTheProcess)
{
    // This style starts the test program anew for the dying child instead of going on from a bare
    // fork, which is unreliable once other threads run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(delete new Instance(), "");
    Instance* removed = new Instance();
    // markRemoved() takes the instance out of the id maps without the scene manager, and is what
    // makes the plain delete below permissible.
    removed->markRemoved();
    EXPECT_EQ(Instance::getByRuntimeId(removed->getRuntimeID()), nullptr);
    delete removed;
}

TEST_F(InstanceTree, TheLastInstanceToTakeAnIdOwnsIt)
{
    Instance* first = make();
    Instance* second = make();
    // The property reads 0 although the instance has an id: it shows a number only after
    // setInstanceID gave one, as for second below.
    EXPECT_EQ(first->getProperty("id"), "0");
    second->setInstanceID(first->getInstanceID());
    // The map has one entry for an id, and the later setInstanceID replaces it.
    EXPECT_EQ(Instance::getByInstanceId(first->getInstanceID()), second);
    EXPECT_EQ(second->getProperty("id"), std::to_string(first->getInstanceID()).c_str());
}

TEST_F(InstanceTree, NamesAndSearches)
{
    Probe* a = probe("A");
    Probe* b = probe("B");
    Probe* c = probe("C");
    Probe* d = probe("D");
    Probe* lateC = probe("C");
    b->setParent(a);
    c->setParent(b);
    d->setParent(a);
    lateC->setParent(a);
    EXPECT_EQ(c->getFullName(), "A/B/C");
    EXPECT_EQ(a->getFullName(), "A");
    // Descendants come before their node and siblings in list order: B's child C, then B, then D
    // and the late C.
    EXPECT_EQ(names(a->getDescendants()), (std::vector<std::string>{"C", "B", "D", "C"}));
    // The recursive search goes down into B before it reaches A's later children, so it finds the
    // deep C; without recursion only the direct child of that name is left.
    EXPECT_EQ(a->findFirstChild("C", true), c);
    EXPECT_EQ(a->findFirstChild("C", false), lateC);
    EXPECT_EQ(a->findFirstChildOfClass("Instance"), b);
    EXPECT_EQ(a->findFirstChildWhichIsA("Instance", false), b);
    EXPECT_EQ(c->findFirstAncestor("A"), a);
    // Ancestors are tried from the nearest upwards, so B answers before A, which would match too.
    EXPECT_EQ(c->findFirstAncestorOfClass("Instance"), b);
    EXPECT_EQ(c->findFirstAncestorWhichIsA("Nothing"), nullptr);
    EXPECT_TRUE(a->isAncestorOf(c));
    EXPECT_TRUE(c->isDescendantOf(a));
    // Both relations are strict: an instance is neither above nor below itself.
    EXPECT_FALSE(a->isAncestorOf(a));
    EXPECT_FALSE(a->isDescendantOf(a));
    EXPECT_FALSE(a->isAncestorOf(nullptr));
}

namespace
{
// A constraint stand-in: loaded once both its parts are.
class PendingConstraint : public Instance
{
public:
    PendingConstraint(Instance* first, Instance* second) : m_pFirst(first), m_pSecond(second) {}
    // Asked of both parts each time and not remembered, so it turns true with whichever part loads
    // last. The parts are borrowed and must outlive the constraint.
    bool isLoaded() const override { return m_pFirst->isLoaded() && m_pSecond->isLoaded(); }
    void onLoaded() override { ++m_nBuilt; }

    int m_nBuilt = 0;

private:
    Instance* m_pFirst;
    Instance* m_pSecond;
};
}

TEST_F(InstanceTree, PendingConstraintsAreBuiltWhenTheirPartsAreLoaded)
{
    Instance* first = make();
    Instance* second = make();
    auto* waiting = make<PendingConstraint>(first, second);
    auto* dropped = make<PendingConstraint>(first, second);
    Instance::addPendingConstraint(waiting);
    Instance::addPendingConstraint(dropped);
    Instance::dropPendingConstraint(dropped);
    // One loaded part is not enough; the second one below completes the pair and triggers the
    // build.
    first->setLoaded();
    EXPECT_EQ(waiting->m_nBuilt, 0);
    second->setLoaded();
    EXPECT_EQ(waiting->m_nBuilt, 1);
    // Loading a part again must not build again: a constraint leaves the waiting ones once it is
    // built.
    first->setLoaded();
    EXPECT_EQ(waiting->m_nBuilt, 1);
    EXPECT_EQ(dropped->m_nBuilt, 0);
}

TEST_F(InstanceTree, BaseRenderTransformWarnsOnce)
{
    Instance* instance = make();
    // Asked twice on purpose: the second call must give the same answer without adding to the
    // count of warnings below.
    EXPECT_EQ(instance->getRenderPosition(), ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(instance->getRenderPosition(), ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(instance->getRenderRotation(), ZEPH::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    // Once for the process, whichever case asked first.
    EXPECT_EQ(LogCapture::countContainingInProcess(
                  "Instance::getRenderPosition: base function invoked, maybe Instance should"),
              1u);
}

// The tree's walks recurse once a level: a script's chain of 60,000 folders, each under the last,
// ran the stack out in getFullName, getDescendants, a recursive search or its entry into a scene.
TEST_F(InstanceTree, ATreeStopsGrowingAtItsDeepestLevelFromEitherEnd)
{
    constexpr std::size_t depth = Instance::MaxTreeDepth;
    // Four times what fits, so that most attempts are refused and the chain is seen to stay at its
    // limit.
    constexpr int asked = 4 * static_cast<int>(depth);
    const auto levelOf = [](const Instance* node) {
        std::size_t level = 1;
        for (; node->getParent() != nullptr; node = node->getParent())
            ++level;
        return level;
    };
    QUADRON::Scene scene(1, nullptr, world.get());
    Instance* bottom = scene.getRoot();
    for (int i = 0; i < asked; ++i)
    {
        Instance* child = make();
        child->setParent(bottom);
        // A refusal shows only in the parent, which stays null. The bottom then stays too, and
        // each later round meets the same full chain.
        if (child->getParent() == bottom)
            bottom = child;
    }
    EXPECT_EQ(levelOf(bottom), depth);
    // The scene's root is level 1 and is not its own descendant, hence one less; the full name has
    // one separator fewer than names for the same reason.
    EXPECT_EQ(scene.getRoot()->getDescendants().size(), depth - 1);
    const ZEPH::String fullName = bottom->getFullName();
    EXPECT_EQ(std::count(fullName.begin(), fullName.end(), '/'), std::ptrdiff_t(depth - 1));
    EXPECT_EQ(scene.getRoot()->findFirstChild("none", true), nullptr);

    // Grown upwards, each new node the parent of the chain so far.
    Instance* top = make();
    for (int i = 0; i < asked; ++i)
    {
        Instance* above = make();
        top->setParent(above);
        if (top->getParent() == above)
            top = above;
    }
    // Descendants come before their parents, so the front is the deepest node and index i lies at
    // level depth - i.
    const Instance::InstanceList chain = top->getDescendants();
    EXPECT_EQ(chain.size(), depth - 1);
    EXPECT_EQ(levelOf(chain.front()), depth);
    // A chain that fits alone fits under nothing else, and in a scene only by its lower half.
    EXPECT_FALSE(top->fitsUnder(*scene.getRoot()));
    // The root's own level on top of a chain of full depth would make depth + 1.
    top->setParent(scene.getRoot());
    EXPECT_EQ(top->getParent(), nullptr);
    // This node brings depth / 2 + 1 levels along. With a depth of 8, chain[4] heads 5 levels and
    // comes to 6 under the root. The full chain already there does not count, as only the levels
    // above and below the moved node do.
    Instance* half = chain[depth / 2];
    half->setParent(scene.getRoot());
    ASSERT_EQ(half->getParent(), scene.getRoot());
    EXPECT_TRUE(half->isInScene());
    scene.getRoot()->delAllChild();
    sceneManager.processRemoveList();
    EXPECT_EQ(scene.getRoot()->getChildrenCount(), 0u);
}

namespace
{
std::vector<std::string> g_deletions; // "name<parent name" of each witness as it is deleted

// Reads its parent as it goes: a parent deleted first would be a use after free.
class DeletionWitness : public Instance
{
public:
    explicit DeletionWitness(const char* name) { setName(name); }
    // Runs before the base destructor, so the instance's own name and parent can still be read.
    ~DeletionWitness() override
    {
        g_deletions.push_back(std::string(getName().c_str()) + "<" +
                              (getParent() != nullptr ? getParent()->getName().c_str() : ""));
    }
};

// Kept by the world rather than by the tree, as its movable objects are.
class WorldKept : public Instance
{
public:
    WorldKept() { setMapObject(true); }
    ~WorldKept() override { setMapObject(false); }
};
}

TEST_F(InstanceTree, TheGameEndDeletesWhatNobodyParentedHoldsOrKeeps)
{
    // What earlier cases left without a parent goes first, so that the count is this case's.
    Instance::deleteOrphans();
    // A global, as a destructor has no way to reach a case's locals; it must be emptied before
    // use.
    g_deletions.clear();
    ASSERT_EQ(luaL_dostring(L, "orphan = Instance.Create('Instance') orphan:setName('root') "
                               "made = Instance.Create('Instance')"),
              LUA_OK);
    lua_getglobal(L, "orphan");
    Instance* root = LUA_REGISTER::findInstance(L, -1);
    lua_getglobal(L, "made");
    Instance* made = LUA_REGISTER::findInstance(L, -1);
    lua_pop(L, 2);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(made, nullptr);
    // Made with new because they hang under a script's orphan, and the sweep deletes them along
    // with it.
    auto* middle = new DeletionWitness("middle");
    auto* leaf = new DeletionWitness("leaf");
    middle->setParent(root);
    leaf->setParent(middle);
    // An instance the code made as an object of its own, unparented, is the code's to delete.
    Probe* codeOwned = probe("code's own");
    Probe* owner = probe("owner");
    owner->setHeldByOwner(true);
    Probe* kept = probe("kept");
    kept->setParent(owner);
    auto* object = new WorldKept();
    // The ids are copied before the sweep, since these four pointers lead nowhere after it.
    const std::vector<std::pair<std::int64_t, std::int64_t>> swept = {
        {root->getRuntimeID(), root->getInstanceID()},
        {middle->getRuntimeID(), middle->getInstanceID()},
        {leaf->getRuntimeID(), leaf->getInstanceID()},
        {made->getRuntimeID(), made->getInstanceID()}};

    // Counts whole subtrees: root, middle and leaf, and the childless made.
    EXPECT_EQ(Instance::deleteOrphans(), 4u);

    // Children go before their parents, so each witness could still read its parent's name. The
    // two that scripts made are no witnesses and leave no entry.
    EXPECT_EQ(g_deletions, (std::vector<std::string>{"leaf<middle", "middle<root"}));
    for (const auto& [runtimeId, instanceId] : swept)
    {
        EXPECT_EQ(Instance::getByRuntimeId(runtimeId), nullptr);
        EXPECT_EQ(Instance::getByInstanceId(instanceId), nullptr);
    }
    EXPECT_EQ(LogCapture::countContaining("4 instances that scripts made and never parented were deleted"), 1u);
    // A script's handle reads as that of any destroyed instance.
    EXPECT_NE(eval("orphan:getName()").find("not found"), std::string::npos);
    EXPECT_NE(eval("made:getName()").find("not found"), std::string::npos);
    // What an owner holds, with its subtree, and what the world keeps stay for them.
    EXPECT_EQ(Instance::getByRuntimeId(owner->getRuntimeID()), owner);
    EXPECT_EQ(kept->getParent(), owner);
    EXPECT_EQ(Instance::getByRuntimeId(object->getRuntimeID()), object);
    EXPECT_EQ(Instance::getByRuntimeId(codeOwned->getRuntimeID()), codeOwned);
    EXPECT_EQ(Instance::deleteOrphans(), 0u);

    // A held instance refuses to be destroyed, so the hold is given up before the case ends.
    owner->setHeldByOwner(false);
    // Marking must come before the delete: deleting an instance that is not removed ends the
    // process.
    object->markRemoved();
    delete object;
}
