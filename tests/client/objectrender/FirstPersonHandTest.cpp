/*
 * Checks where FirstPersonHand puts the bare hand and the held items, without a renderer. Fakes
 * stand in for the body, the held model and the animation tracks, and they record the matrices,
 * colours and times they are given. The expected placements come from a separate Python model:
 * modelAnswers() writes the cases to a file, runs the script and reads the numbers back by case
 * name. The fixture installs the track maker, which is shared by the whole process, and TearDown
 * has to remove it because it captures the fixture.
 */
#include "client/objectrender/FirstPersonHand.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectModel.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using QUADRON::FirstPersonHand;
using QUADRON::HandAnimationKey;
using QUADRON::HandAnimationTrack;
using QUADRON::HandBody;
using QUADRON::HandHolder;
using QUADRON::ModelManager;

namespace
{
// The answers of getRenderType() for the three kinds of held model; the expected placement differs
// by kind.
constexpr std::int32_t Block = 0, Picture = 1, Mesh = 2;
// The id that holder() gives the held model. Placement records have to be set for this same id to
// take effect.
constexpr std::int32_t HeldId = 7;

// A held model that keeps every draw.
class DrawnModel : public QUADRON::ObjectModel
{
public:
    // One call of render(). The first two flags are kept as firstPerson and notWhite; the camera
    // and the last flag are dropped.
    struct Draw
    {
        std::uint32_t argb;
        ZEPH::Matrix4 world;
        bool firstPerson;
        bool notWhite;
    };
    explicit DrawnModel(std::int32_t kind) : type(kind) {}
    bool render(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera*, bool flagA, bool flagB, bool) override
    {
        draws.push_back({argb, world, flagA, flagB});
        return true;
    }
    // Leaves no trace in draws, so the size of draws counts direct render() calls only.
    bool addToRenderQueue(std::uint32_t, bool, bool, bool) override { return true; }
    std::int32_t getRenderType() const override { return type; }

    std::int32_t type;
    std::vector<Draw> draws;
};

// One key whatever the time; notes the times asked.
class KeyTrack : public HandAnimationTrack
{
public:
    KeyTrack(float length, bool newRotate, HandAnimationKey value) : duration(length), rotateNew(newRotate), key(value) {}
    float getDuration() const override { return duration; }
    bool isNewRotate() const override { return rotateNew; }
    HandAnimationKey sample(float time) const override
    {
        // sample() is const, which is why the list of asked times is mutable.
        asked.push_back(time);
        HandAnimationKey at = key;
        // The rotation and translation stay fixed, but the time follows the request as it does for
        // a real sample.
        at.time = time;
        return at;
    }
    float duration;
    bool rotateNew;
    HandAnimationKey key;
    mutable std::vector<float> asked;
};

// A body that is not ready for its first waitFrames calls. With waitFrames = 2 the counter reaches
// 1 and 2, which are not above 2, and the third call is the first to answer true.
class FakeBody : public HandBody
{
public:
    bool prepare() override { return ++prepares > waitFrames; }
    void setWorldMatrix(const ZEPH::Matrix4& m) override { world = m; }
    void setLocal(const ZEPH::Vector3& p, const ZEPH::Quaternion& q) override
    {
        position = p;
        orientation = q;
    }
    void setColour(const ZEPH::Color& c) override { colour = c; }
    void submit() override { ++submits; }

    int waitFrames = 0;
    int prepares = 0;
    int submits = 0;
    ZEPH::Matrix4 world = ZEPH::Matrix4::ZERO;
    // Starts away from zero, so a test that expects a zero position also proves that setLocal was
    // called.
    ZEPH::Vector3 position{9.0f, 9.0f, 9.0f};
    ZEPH::Quaternion orientation;
    ZEPH::Color colour;
};

std::string testFolder()
{
    const char* tmp = std::getenv("TEST_TMPDIR");
    return tmp != nullptr ? tmp : "/tmp/";
}

// The model's answers, by case name: 16 numbers, or 4 for a quaternion.
std::map<std::string, std::vector<double>> modelAnswers(const std::vector<std::string>& cases)
{
    const std::string in = testFolder() + "hand_cases.txt", out = testFolder() + "hand_answers.txt";
    {
        // The inner block closes the file before the script starts; otherwise lines could still
        // sit in the buffer.
        std::ofstream file(in);
        for (const std::string& line : cases)
            file << line << "\n";
    }
    const std::string command = std::string("python3 '") + PELORIN_HAND_MODEL + "' '" + in + "' '" + out + "'";
    // A failing script is reported here but does not stop the test. Its missing answers then make
    // at() throw in the caller.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::map<std::string, std::vector<double>> answers;
    std::ifstream file(out);
    std::string line;
    // The first word of a line is the case name and the rest are its numbers, read until the
    // stream runs out. Case names therefore must not hold spaces, and a name without numbers gets
    // no entry.
    while (std::getline(file, line))
    {
        std::istringstream words(line);
        std::string name;
        words >> name;
        double v = 0.0;
        while (words >> v)
            answers[name].push_back(v);
    }
    return answers;
}

void expectMatrix(const ZEPH::Matrix4& m, const std::vector<double>& expected)
{
    // The size is checked first so that the loop cannot read past the answer. ASSERT leaves only
    // this helper, and the calling test goes on.
    ASSERT_EQ(expected.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], expected[std::size_t(i)], 1e-5) << "element " << i;
}

std::string words(const ZEPH::Matrix4& m)
{
    // Nine digits are enough to carry a float through text unchanged. Each number has a space in
    // front, so the result can be appended directly to a word.
    std::ostringstream out;
    out.precision(9);
    for (float v : m.m)
        out << " " << v;
    return out.str();
}

// A socket turned, scaled and moved, so that a step in the wrong order shows.
ZEPH::Matrix4 socketMatrix()
{
    ZEPH::Matrix4 m;
    m.makeRotationYawPitchRoll(0.4f, -0.3f, 0.2f);
    for (int i = 0; i < 12; ++i)
        m.m[i] *= 1.25f;
    // Set after the scaling, so the position keeps exactly these numbers.
    m.setTranslation({3.0f, 64.5f, -7.0f});
    return m;
}

// Outside the fixture because recordLine is a free function with no access to it. SetUp clears
// them, so that a test does not see the lines of the one before.
std::vector<ZEPH::Vector3> lineFroms, lineTos;
std::vector<std::uint32_t> lineColours;
void recordLine(const ZEPH::Vector3& from, const ZEPH::Vector3& to, std::uint32_t colour)
{
    lineFroms.push_back(from);
    lineTos.push_back(to);
    lineColours.push_back(colour);
}

// Holds the state a holder refers to, and the fakes. Tests change the fields, call holder() and
// look at what body or a DrawnModel recorded. The tracks in the map are prototypes: the maker
// hands out copies, so the times asked are found on the hand's own track and not here.
class FirstPersonHandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        models = ZEPH::Singleton<ModelManager>::create();
        // Both actions share one skill, so a swing started by either is 0.5 long.
        auto skill = std::make_shared<ZEPH::ActorTemplateRecords::Skill>();
        skill->UserDefineTime = 0.5f;
        actorTemplate.Skills.emplace("attack7", skill);
        actorTemplate.Skills.emplace("drink", skill);
        actor.m_pTemplateData = &actorTemplate;
        HandAnimationTrack::maker() = [this](const ZEPH::String& file, const ZEPH::String& name)
        {
            EXPECT_EQ(file, "FirstFPVAnimation.xml");
            // Counted before the lookup, so failed requests show up in made as well.
            ++made[name.c_str()];
            const auto found = tracks.find(name.c_str());
            // A name missing from the map gives null, which is how a test plays a track that
            // cannot be loaded.
            return found != tracks.end() ? std::make_unique<KeyTrack>(found->second) : nullptr;
        };
        lineFroms.clear();
        lineTos.clear();
        lineColours.clear();
    }
    void TearDown() override
    {
        HandAnimationTrack::maker() = nullptr;
        // Only one test sets this, but it is cleared for all of them so that its box does not
        // reach the next test.
        FirstPersonHand::meshBoxSource() = nullptr;
        actor.m_pTemplateData = nullptr;
        ZEPH::Singleton<ModelManager>::destroy();
    }

    HandHolder holder(QUADRON::ObjectModel* model = nullptr)
    {
        // The swing fields, the actions and the dirty flag are bound by reference, so
        // updateSwingTimer writes back into the fixture. The speed is assigned below at its
        // present value, so a test has to set it before calling holder().
        HandHolder h = HandHolder::over(swingTime, swingLength, upper, base, prevUpper, dirty);
        h.upperActionSpeed = speed;
        h.heldModel = model;
        h.heldModelId = HeldId;
        h.thirdPersonActor = &actor;
        h.currentActor = &actor;
        h.addLine = recordLine;
        return h;
    }
    FirstPersonHand::BodyMaker fakeBody(int waitFrames = 0)
    {
        return [this, waitFrames]
        {
            auto made = std::make_unique<FakeBody>();
            made->waitFrames = waitFrames;
            // The hand owns the body; this pointer is only for looking and holds as long as that
            // hand lives. It is null until the hand asks for a body.
            body = made.get();
            return made;
        };
    }

    ModelManager* models = nullptr;
    ZEPH::ActorTemplateData actorTemplate;
    ZEPH::ActorObject actor{false, true, 0, false, false};
    std::map<std::string, KeyTrack> tracks;
    std::map<std::string, int> made;
    FakeBody* body = nullptr;
    float swingTime = 0.0f, swingLength = 0.0f, speed = 1.0f;
    // Equal at the start, so no swing begins until a test changes upper or sets dirty.
    ZEPH::String upper = "idle", base, prevUpper = "idle";
    bool dirty = false;
};
}

TEST_F(FirstPersonHandTest, SwingProgressRunsFromZeroToOneAndStopsForModelsThatDoNotSwing)
{
    // Model 3 is marked as one that does not swing, so its progress stays 0 where HeldId gets 0.75
    // from the same times.
    models->setSwing(3, false);
    struct Case
    {
        float time, length;
        std::int32_t modelId;
        float d;
    } const cases[] = {
        {0.5f, 0.5f, HeldId, 0.0f}, {0.25f, 1.0f, HeldId, 0.75f}, {0.0f, 1.0f, HeldId, 1.0f},
        {-0.2f, 1.0f, HeldId, 1.0f}, {0.3f, 0.0f, HeldId, 0.0f},  {0.25f, 1.0f, 3, 0.0f},
        // Grown past its length by a negative speed.
        {1.5f, 1.0f, HeldId, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.time << " of " << c.length << " model " << c.modelId);
        swingTime = c.time;
        swingLength = c.length;
        HandHolder h = holder();
        h.heldModelId = c.modelId;
        EXPECT_FLOAT_EQ(FirstPersonHand::swingProgress(h), c.d);
    }
}

TEST_F(FirstPersonHandTest, SwingTimerStartsOnANewOrRefreshedActionAndIdleStopsIt)
{
    speed = 2.0f;
    HandHolder h = holder();
    upper = "attack7";
    FirstPersonHand::updateSwingTimer(h, 0.1f);
    EXPECT_FLOAT_EQ(swingTime, 0.5f);
    EXPECT_FLOAT_EQ(swingLength, 0.5f);
    EXPECT_EQ(prevUpper, "attack7");
    FirstPersonHand::updateSwingTimer(h, 0.1f);
    EXPECT_FLOAT_EQ(swingTime, 0.3f);
    dirty = true;
    FirstPersonHand::updateSwingTimer(h, 0.1f);
    EXPECT_FLOAT_EQ(swingTime, 0.5f);
    EXPECT_FALSE(dirty);
    // Down to exactly nothing: the swing is over.
    FirstPersonHand::updateSwingTimer(h, 0.125f);
    // Each of the two calls takes 0.125 x 2 = 0.25. Binary floats hold these values exactly, so
    // the check can ask for a true zero.
    FirstPersonHand::updateSwingTimer(h, 0.125f);
    EXPECT_EQ(swingTime, 0.0f);
    EXPECT_EQ(swingLength, 0.0f);
    upper = "drink";
    FirstPersonHand::updateSwingTimer(h, 0.1f);
    EXPECT_FLOAT_EQ(swingTime, 0.5f);
    // Going idle ends the swing at once, with 0.5 still left, and clears the length too.
    upper = "idle";
    FirstPersonHand::updateSwingTimer(h, 0.1f);
    EXPECT_EQ(swingTime, 0.0f);
    EXPECT_EQ(swingLength, 0.0f);
}

TEST_F(FirstPersonHandTest, EmptyHandWithoutATrackSwingsAlongTheModelAndRestsAtBothEnds)
{
    FirstPersonHand hand(fakeBody());
    upper = "attack7";
    prevUpper = "attack7";
    swingLength = 1.0f;
    // Time runs down, so with the length 1 these are the progresses 0, 0.5, 1 and again 1: a time
    // below zero counts as zero.
    const float times[] = {1.0f, 0.5f, 0.0f, -0.3f};
    std::vector<std::string> cases;
    std::vector<ZEPH::Matrix4> placed;
    for (float t : times)
    {
        swingTime = t;
        HandHolder h = holder();
        hand.renderFirstPersonHand(h, 0.0f);
        placed.push_back(body->world);
        cases.push_back("d" + std::to_string(placed.size()) + " hand " + std::to_string(1.0f - std::max(t, 0.0f)));
    }
    // The script runs once for all cases, after the rendering, which is why the matrices are
    // collected first.
    const auto answers = modelAnswers(cases);
    for (std::size_t i = 0; i < placed.size(); ++i)
    {
        SCOPED_TRACE(cases[i]);
        expectMatrix(placed[i], answers.at("d" + std::to_string(i + 1)));
    }
    // At the end of a swing the hand is back where it started.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(placed[2].m[i], placed[0].m[i], 1e-5);
    // The attack with an empty hand does not even look for a track; its path is computed.
    EXPECT_EQ(hand.getTrackCount(), 0u);
    EXPECT_EQ(body->submits, 4);
}

TEST_F(FirstPersonHandTest, EmptyHandFollowsTheChosenTrackInEitherRotationOrder)
{
    // Both tracks share this key and differ only in the rotation flag, so a difference between the
    // two results comes from the order of the rotations.
    HandAnimationKey key;
    key.rotate = {20.0f, -35.0f, 70.0f};
    key.translate = {0.5f, -0.6f, -0.7f};
    tracks.emplace("Walk", KeyTrack(2.0f, false, key));
    tracks.emplace("EmptyHand", KeyTrack(1.5f, true, key));
    actor.m_color = ZEPH::Color(0.5f, 0.25f, 1.0f, 1.0f);
    FirstPersonHand hand(fakeBody());
    const auto answers = modelAnswers({"old handtrack 0 20 -35 70", "new handtrack 1 20 -35 70"});
    struct Case
    {
        // The base action chooses the track: walk takes Walk and run takes EmptyHand.
        const char* base;
        const char* answer;
    } const cases[] = {{"walk", "old"}, {"run", "new"}};
    swingTime = 0.25f;
    swingLength = 1.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.base);
        base = c.base;
        HandHolder h = holder();
        hand.renderFirstPersonHand(h, 0.0f);
        EXPECT_EQ(body->position, key.translate);
        const std::vector<double>& q = answers.at(c.answer);
        EXPECT_NEAR(body->orientation.w, q[0], 1e-5);
        EXPECT_NEAR(body->orientation.x, q[1], 1e-5);
        EXPECT_NEAR(body->orientation.y, q[2], 1e-5);
        EXPECT_NEAR(body->orientation.z, q[3], 1e-5);
        // The bare hand is coloured like the actor that holds it.
        EXPECT_EQ(body->colour, actor.m_color);
    }
    // Sampled at d x length, d = 0.75.
    const auto* walk = static_cast<const KeyTrack*>(hand.track("Walk"));
    // One entry also shows that asking for the track by name does not sample it. The cast holds
    // because the maker builds nothing but KeyTrack.
    ASSERT_EQ(walk->asked.size(), 1u);
    EXPECT_FLOAT_EQ(walk->asked[0], 1.5f);
    EXPECT_EQ(made["Walk"], 1);
    EXPECT_EQ(made["EmptyHand"], 1);
}

TEST_F(FirstPersonHandTest, ATrackThatFailedIsMadeOnceAndSamplesZeros)
{
    FirstPersonHand hand(fakeBody());
    for (int frame = 0; frame < 3; ++frame)
    {
        HandHolder h = holder();
        hand.renderFirstPersonHand(h, 0.0f);
    }
    // The map is empty, so the maker returned null. Three frames but one request: the failure is
    // remembered and the file is not read again in each frame.
    EXPECT_EQ(made["EmptyHand"], 1);
    EXPECT_EQ(body->position, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(body->orientation, ZEPH::Quaternion::IDENTITY);
    // Without any reader installed the hand still keeps one empty track per name.
    HandAnimationTrack::maker() = nullptr;
    base = "walk";
    HandHolder h = holder();
    hand.renderFirstPersonHand(h, 0.0f);
    // EmptyHand from the frames before and Walk from this one, both kept although neither could be
    // made.
    EXPECT_EQ(hand.getTrackCount(), 2u);
    EXPECT_EQ(body->position, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(FirstPersonHandTest, TheHandWaitsForItsBodyAndADeadEntityDrawsNothing)
{
    FirstPersonHand hand(fakeBody(2));
    HandHolder h = holder();
    hand.renderFirstPersonHand(h, 0.0f);
    hand.renderFirstPersonHand(h, 0.0f);
    EXPECT_EQ(body->submits, 0);
    // While the body is not ready the hand stops before it chooses a track, so no track is made
    // for a frame that draws nothing.
    EXPECT_EQ(hand.getTrackCount(), 0u);
    hand.renderFirstPersonHand(h, 0.0f);
    EXPECT_EQ(body->submits, 1);
    h.dead = true;
    hand.renderFirstPersonHand(h, 0.0f);
    EXPECT_EQ(body->submits, 1);
    // Being dead also stops a held item, not only the bare hand.
    DrawnModel item(Picture);
    HandHolder holding = holder(&item);
    holding.dead = true;
    hand.renderFirstPersonHand(holding, 0.0f);
    EXPECT_TRUE(item.draws.empty());
}

TEST_F(FirstPersonHandTest, HeldItemsSitAsTheModelPlacesThemForEachKindAndView)
{
    // The same seven numbers, in the same order, as the records set below; change both together.
    const std::string record = " 1.25 0.1 -0.2 0.3 0.5 -0.25 1.5";
    const std::string socket = words(socketMatrix());
    HandAnimationKey key;
    key.rotate = {10.0f, 25.0f, -40.0f};
    key.translate = {0.3f, -0.4f, -0.8f};
    // One placement to compare: the fields set up the hand, and model is the line the script gets
    // after the name. Lines with a track carry no progress, since progress only picks the time to
    // sample and KeyTrack gives the same key at any time. The digit after the kind in those lines
    // has to agree with newRotate.
    struct Case
    {
        std::string name;
        std::int32_t kind;
        bool withRecord;
        // 0 the first-person hand, 1 the third person, 2 the first-person actor.
        int view;
        float d;
        const char* upperAction;
        const char* trackName;
        bool newRotate;
        std::string model;
    } const cases[] = {
        {"pictureBare", Picture, false, 0, 0.0f, "idle", nullptr, false, "item picture 0 none"},
        {"blockRecord", Block, true, 0, 0.3f, "idle", nullptr, false, "item block 0.3" + record},
        {"meshRecord", Mesh, true, 0, 0.7f, "idle", nullptr, false, "item mesh 0.7" + record},
        {"meshBare", Mesh, false, 0, 1.0f, "idle", nullptr, false, "item mesh 1 none"},
        {"meshTrackNew", Mesh, true, 0, 0.6f, "pistol_shoot", "PistolShoot", true,
         "itemtrack mesh 1 0.3 -0.4 -0.8 10 25 -40" + record},
        {"blockTrackOld", Block, true, 0, 0.6f, "eat", "Eat", false, "itemtrack block 0 0.3 -0.4 -0.8 10 25 -40" + record},
        {"thirdMesh", Mesh, true, 1, 0.0f, "idle", nullptr, false, "third mesh" + socket + " 0.05 0.1 0" + record},
        {"thirdBlock", Block, false, 1, 0.0f, "idle", nullptr, false, "third block" + socket + " 0 0 0 none"},
        {"thirdPicture", Picture, false, 1, 0.0f, "idle", nullptr, false, "third picture" + socket + " 0.05 0.1 0 none"},
        {"thirdPictureRecord", Picture, true, 1, 0.0f, "idle", nullptr, false,
         "third picture" + socket + " 0.05 0.1 0" + record},
        {"actorMesh", Mesh, true, 2, 0.0f, "idle", nullptr, false, "fpactor mesh" + socket + record},
        {"actorBlock", Block, true, 2, 0.0f, "idle", nullptr, false, "fpactor block" + socket + record},
        {"actorPicture", Picture, false, 2, 0.0f, "idle", nullptr, false, "fpactor picture" + socket + " none"},
    };
    std::vector<std::string> lines;
    for (const Case& c : cases)
        lines.push_back(c.name + " " + c.model);
    const auto answers = modelAnswers(lines);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        // The bare cases need a manager without records, and earlier cases set some for the same
        // HeldId.
        ModelManager* local = ZEPH::Singleton<ModelManager>::create();
        if (c.withRecord)
        {
            local->setModelMatItemFirst(HeldId, 1.25f, {0.1f, -0.2f, 0.3f}, 0.5f, -0.25f, 1.5f);
            local->setModelMatItemThird(HeldId, 1.25f, {0.1f, -0.2f, 0.3f}, 0.5f, -0.25f, 1.5f);
        }
        tracks.clear();
        if (c.trackName != nullptr)
            tracks.emplace(c.trackName, KeyTrack(2.0f, c.newRotate, key));
        // A hand keeps its tracks by name, so each case takes a new one and does not meet the
        // track of an earlier case.
        FirstPersonHand hand(fakeBody());
        DrawnModel item(c.kind);
        upper = c.upperAction;
        prevUpper = upper;
        swingLength = 1.0f;
        // Turns the wanted progress into a time left: with the length 1, d = 0.3 needs 0.7, and
        // the hand computes 1 - 0.7 = 0.3 again.
        swingTime = 1.0f - c.d;
        HandHolder h = holder(&item);
        if (c.view == 0)
            hand.renderFirstPersonHand(h, 0.0f);
        else if (c.view == 1)
        {
            // Has to match the three numbers after the socket in the lines for the third person:
            // zeros for a block, 0.05 0.1 0 for the others.
            h.handItemRenderOffset = c.kind == Block ? ZEPH::Vector3(0.0f, 0.0f, 0.0f) : ZEPH::Vector3(0.05f, 0.1f, 0.0f);
            hand.renderHeldItem(h, socketMatrix(), 0.0f);
        }
        else
            hand.renderFirstPersonHeldItem(h, socketMatrix(), 0.0f);
        ASSERT_EQ(item.draws.size(), 1u);
        expectMatrix(item.draws[0].world, answers.at(c.name));
        // Only the first-person hand sets this flag. The first-person actor draws with it off,
        // like the third person.
        EXPECT_EQ(item.draws[0].firstPerson, c.view == 0);
        if (c.trackName != nullptr)
        {
            const KeyTrack* track = static_cast<const KeyTrack*>(hand.track(c.trackName));
            ASSERT_EQ(track->asked.size(), 1u);
            // The progress times the track length, so 0.6 asks for 1.2. It is compared with a
            // tolerance because 1 - (1 - d) does not give back d exactly.
            EXPECT_NEAR(track->asked[0], c.d * 2.0f, 1e-6);
        }
    }
}

TEST_F(FirstPersonHandTest, DrinkMovesTheItemWhileTheSwingRunsWithTheSwingHeldAtZero)
{
    // The item bobs until 0.8 of the drink, then only turns back; after it the item rests.
    const auto answers =
        modelAnswers({"early drink picture 2 0.5 0.75 none", "bobbing drink picture 2 0.8 0.5 none",
                      "late drink picture 2 1.3 0.5 none", "rest item picture 0 none"});
    // The numbers in the lines are the swing length 2, the time left and the partial tick, so
    // early is 2, 0.5 and 0.75. In the rest case no time is left of the length 2. An ordinary
    // swing would then have the progress 1, but the expected line has 0.
    struct Case
    {
        const char* answer;
        float swingTime, partialTick;
    } const cases[] = {{"early", 0.5f, 0.75f}, {"bobbing", 0.8f, 0.5f}, {"late", 1.3f, 0.5f}, {"rest", 0.0f, 0.5f}};
    // One hand serves all cases, so the result may depend only on the holder and the tick, not on
    // the case before.
    FirstPersonHand hand(fakeBody());
    upper = "drink";
    prevUpper = upper;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        DrawnModel item(Picture);
        swingLength = 2.0f;
        swingTime = c.swingTime;
        HandHolder h = holder(&item);
        hand.renderFirstPersonHand(h, c.partialTick);
        ASSERT_EQ(item.draws.size(), 1u);
        expectMatrix(item.draws[0].world, answers.at(c.answer));
    }
}

TEST_F(FirstPersonHandTest, AHookedMeshDrawsOneLineFromTheTopCentreOfItsMesh)
{
    FirstPersonHand::meshBoxSource() = [](const QUADRON::ObjectModel&, ZEPH::Box& box)
    {
        // The line starts at the middle of x and y and at the largest z: x is 0, y is (0 + 2) / 2
        // = 1 and z is 1.5. Here the top of the mesh is its far end along z.
        box = ZEPH::Box({-0.5f, 0.0f, -0.25f}, {0.5f, 2.0f, 1.5f});
        return true;
    };
    FirstPersonHand hand(fakeBody());
    DrawnModel mesh(Mesh), block(Block);
    HandHolder h = holder(&mesh);
    hand.renderHeldItem(h, socketMatrix(), 0.0f);
    // The hook position as holder() leaves it means that there is no hook, so no line is drawn.
    EXPECT_TRUE(lineFroms.empty());
    h.fishingHookPos = {10.0f, 60.0f, 4.0f};
    hand.renderHeldItem(h, socketMatrix(), 0.0f);
    ASSERT_EQ(lineFroms.size(), 1u);
    // The expected start goes through the socket's matrix alone, without the placement that the
    // item itself gets.
    const ZEPH::Vector3 top = socketMatrix().transformAffine({0.0f, 1.0f, 1.5f});
    EXPECT_NEAR(lineFroms[0].x, top.x, 1e-5);
    EXPECT_NEAR(lineFroms[0].y, top.y, 1e-5);
    EXPECT_NEAR(lineFroms[0].z, top.z, 1e-5);
    EXPECT_EQ(lineTos[0], h.fishingHookPos);
    EXPECT_EQ(lineColours[0], 0xFFFFFFFFu);
    HandHolder holdingBlock = holder(&block);
    holdingBlock.fishingHookPos = h.fishingHookPos;
    hand.renderHeldItem(holdingBlock, socketMatrix(), 0.0f);
    // Still the one line from before: a block draws none, even with a hook set.
    EXPECT_EQ(lineFroms.size(), 1u);
}

TEST_F(FirstPersonHandTest, HeldItemsTakeTheStrengthTheSceneBrightnessAndTheHolderAlpha)
{
    // Colour parts scale to 255 and round, so 0.5 gives 0x80 and 0.8 gives 0xCC. The actor's alpha
    // counts only when hideHolder is set. The strength's alpha does not reach the colour, but it
    // still turns notWhite on, while the brightness changes the colour and leaves that flag off.
    struct Case
    {
        ZEPH::Color strength, brightness;
        bool hideHolder;
        float actorAlpha;
        std::uint32_t argb;
        bool notWhite;
    } const cases[] = {
        {{1, 1, 1, 1}, {1, 1, 1, 1}, false, 1.0f, 0xFFFFFFFFu, false},
        {{0.5f, 1, 1, 1}, {1, 1, 1, 1}, false, 1.0f, 0xFF80FFFFu, true},
        {{1, 1, 1, 1}, {1, 1, 1, 1}, true, 0.5f, 0x80FFFFFFu, false},
        {{1, 1, 1, 0.5f}, {1, 1, 1, 1}, false, 0.5f, 0xFFFFFFFFu, true},
        {{1, 1, 1, 1}, {0.8f, 0.8f, 0.8f, 1}, false, 1.0f, 0xFFCCCCCCu, false},
    };
    FirstPersonHand hand(fakeBody());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.argb);
        actor.m_fAlpha = c.actorAlpha;
        // The three ways of drawing have to agree on colour and flag. Placement does not matter
        // here, so the socket is the identity.
        for (int view = 0; view < 3; ++view)
        {
            DrawnModel item(Block);
            HandHolder h = holder(&item);
            h.holdStrength = c.strength;
            h.actorBrightness = c.brightness;
            h.hideHolder = c.hideHolder;
            if (view == 0)
                hand.renderFirstPersonHand(h, 0.0f);
            else if (view == 1)
                hand.renderHeldItem(h, ZEPH::Matrix4::IDENTITY, 0.0f);
            else
                hand.renderFirstPersonHeldItem(h, ZEPH::Matrix4::IDENTITY, 0.0f);
            ASSERT_EQ(item.draws.size(), 1u);
            EXPECT_EQ(item.draws[0].argb, c.argb) << "view " << view;
            EXPECT_EQ(item.draws[0].notWhite, c.notWhite) << "view " << view;
        }
    }
}
