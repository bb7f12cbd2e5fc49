/*
 * Checks which observers a notification reaches, in what order, and what notify answers. Most
 * checks are rows of one table: a row's function subscribes observers that append a letter to a
 * shared log, notifies, and the loop compares the log and the result with the row. Several rows
 * change the observer list from inside a callback, which must not disturb the pass under way. Two
 * further tests look at the observer handle after removal and at the state handed to callbacks.
 */
#include "engine/resource/Observable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Subject
{
    int value = 0;
};

using SubjectObservable = Tamsel::Observable<Subject>;
using SubjectState = Tamsel::EventState<Subject>;

// Each case subscribes a few observers, notifies once or twice and checks the call log.
TEST(Observable, NotificationCases)
{
    struct Case
    {
        const char* name;
        std::string expected;
        bool expectedResult;
        // A plain function pointer, so the row lambdas cannot capture; the observable, log and
        // result reach them as parameters.
        void (*run)(SubjectObservable&, std::string& log, bool& result);
    };
    const Case cases[] = {
        {"empty callback adds nothing", "", true,
         [](SubjectObservable& o, std::string&, bool& result) {
             // An empty callback is refused with a null handle, and notifying with no observers
             // still counts as success.
             EXPECT_EQ(o.addObserver(nullptr), nullptr);
             EXPECT_TRUE(o.empty());
             Subject s;
             result = o.notify(&s, -1);
         }},
        {"front observer runs first", "ba", true,
         [](SubjectObservable& o, std::string& log, bool& result) {
             o.addObserver([&](Subject*, SubjectState&) { log += 'a'; });
             // The fifth letter of the log order comes from the last argument: true puts this
             // observer ahead of the one added before it. The mask -1 has all bits set.
             o.addObserver([&](Subject*, SubjectState&) { log += 'b'; }, -1, true);
             Subject s;
             result = o.notify(&s, 1);
         }},
        {"mask 2 not called for event 1", "a", true,
         [](SubjectObservable& o, std::string& log, bool& result) {
             o.addObserver([&](Subject*, SubjectState&) { log += 'a'; }, 1);
             // Mask 2 shares no bit with event 1 (2 & 1 is 0), so only the first observer logs.
             o.addObserver([&](Subject*, SubjectState&) { log += 'b'; }, 2);
             Subject s;
             result = o.notify(&s, 1);
         }},
        {"stop ends the notification", "a", false,
         [](SubjectObservable& o, std::string& log, bool& result) {
             // Setting stop keeps the later observer from running and turns the result of notify
             // to false.
             o.addObserver([&](Subject*, SubjectState& st) { log += 'a'; st.stop = true; });
             o.addObserver([&](Subject*, SubjectState&) { log += 'b'; });
             Subject s;
             result = o.notify(&s, -1);
         }},
        {"once runs only the first time, the next one still runs", "ab|b", true,
         [](SubjectObservable& o, std::string& log, bool& result) {
             // The last argument makes this a one-time observer. It goes away after its first
             // call, yet the observer behind it must not be skipped in that same pass.
             o.addObserver([&](Subject*, SubjectState&) { log += 'a'; }, -1, false, 0, true);
             o.addObserver([&](Subject*, SubjectState&) { log += 'b'; });
             Subject s;
             o.notify(&s, -1);
             log += '|';
             result = o.notify(&s, -1);
             EXPECT_EQ(o.size(), 1u);
         }},
        {"handler removing itself", "ab|b", true,
         [](SubjectObservable& o, std::string& log, bool& result) {
             // Declared ahead so the callback can capture it by reference; it is filled when
             // addObserver returns, before the first notify needs it.
             SubjectObservable::ObserverPtr self;
             self = o.addObserver([&](Subject*, SubjectState&) {
                 log += 'a';
                 EXPECT_TRUE(o.removeObserver(self));
             });
             o.addObserver([&](Subject*, SubjectState&) { log += 'b'; });
             Subject s;
             o.notify(&s, -1);
             log += '|';
             result = o.notify(&s, -1);
         }},
        {"handler removing a later observer", "ac", true,
         [](SubjectObservable& o, std::string& log, bool& result) {
             SubjectObservable::ObserverPtr later;
             o.addObserver([&](Subject*, SubjectState&) {
                 log += 'a';
                 // The target is still waiting its turn in this pass, so a removal must take
                 // effect at once: the log is "ac", without the b.
                 o.removeObserver(later);
             });
             later = o.addObserver([&](Subject*, SubjectState&) { log += 'b'; });
             o.addObserver([&](Subject*, SubjectState&) { log += 'c'; });
             Subject s;
             result = o.notify(&s, -1);
         }},
        {"observer added during notify waits for the next", "a|ab", true,
         [](SubjectObservable& o, std::string& log, bool& result) {
             // Keeps the second notify from adding yet another observer.
             bool added = false;
             o.addObserver([&](Subject*, SubjectState&) {
                 log += 'a';
                 if (!added)
                     o.addObserver([&](Subject*, SubjectState&) { log += 'b'; });
                 added = true;
             });
             Subject s;
             o.notify(&s, -1);
             log += '|';
             // The first pass logs only a, though b was added during it; this second pass logs
             // both.
             result = o.notify(&s, -1);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SubjectObservable observable;
        std::string log;
        // Starts false, so a row that expects true passes only if its function stored the answer
        // of notify.
        bool result = false;
        c.run(observable, log, result);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(result, c.expectedResult);
    }
}

TEST(Observable, RemoveTwiceAnswersFalseAndMarksDead)
{
    SubjectObservable observable;
    const auto observer = observable.addObserver([](Subject*, SubjectState&) {}, -1, false, 7, true);
    EXPECT_EQ(observer->id, 7u);
    EXPECT_TRUE(observable.removeObserver(observer));
    // The handle stays usable after the removal, so its holder can see that the observer is dead.
    EXPECT_TRUE(observer->dead);
    // It was added with once set, but after the removal the flag reads false.
    EXPECT_FALSE(observer->once);
    // Removing the same observer again, or a null handle, is answered with false and is not an
    // error.
    EXPECT_FALSE(observable.removeObserver(observer));
    EXPECT_FALSE(observable.removeObserver(nullptr));
}

TEST(Observable, StateCarriesTheArgumentsAndOnAddSeesNewObservers)
{
    SubjectObservable observable;
    int added = 0;
    // Set before addObserver so that the hook sees the new observer; it counts one for each handle
    // that is not null.
    observable.setOnAdd([&](const SubjectObservable::ObserverPtr& observer) { added += observer != nullptr; });
    Subject subject;
    SubjectState seen;
    // Copies the state out, so it can be checked after notify has returned.
    observable.addObserver([&](Subject*, SubjectState& state) { seen = state; });
    EXPECT_TRUE(observable.notify(&subject, 6, 1, 2, 3));
    EXPECT_EQ(added, 1);
    EXPECT_EQ(seen.subject, &subject);
    // The mask given to notify, not the observer's own mask of -1.
    EXPECT_EQ(seen.mask, 6);
    EXPECT_EQ(seen.value1, 1u);
    EXPECT_EQ(seen.value2, 2u);
    EXPECT_EQ(seen.value3, 3u);
    EXPECT_FALSE(seen.stop);
}
}
