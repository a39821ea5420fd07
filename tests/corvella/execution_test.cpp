/*
 * Exercises running work on and off the main thread, a repeating timer, and alerts whose
 * presenters can be replaced. Work that is queued or timed shows its effect only later, so the
 * tests wait for a condition with waitUntil and then check state that the lambdas captured by
 * reference. The presenters are set through static calls and so would outlast a test; both alert
 * tests set an empty one again before they end, as theirs capture local variables.
 */
#include "corvella/execution.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <QThread>

#include <gtest/gtest.h>

#include "support/test_wait.h"

namespace {

using corvella::KZAlert;
using corvella::KZTimer;
using corvella::Queue;
using corvella::XMain;
using testsupport::keepRunning;
using testsupport::waitUntil;

// Compares the running thread with the one the application object belongs to. The application
// object must exist, as instance() is dereferenced.
bool onMainThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

TEST(Queue, RunsOffTheMainThread) {
    for (const Queue::Priority priority : {Queue::Priority::high, Queue::Priority::normal}) {
        std::atomic<int> state{0};  // 0 waiting, 1 ran off the main thread, 2 ran on it
        Queue::execute([&] { state = onMainThread() ? 2 : 1; }, priority);
        ASSERT_TRUE(waitUntil([&] { return state != 0; }));
        EXPECT_EQ(state, 1) << (priority == Queue::Priority::high ? "high" : "normal");
    }
}

TEST(XMain, RunsOnTheMainThreadFromAnyThread) {
    std::atomic<int> state{0};
    // The inner lambda refers to the test's own state, not to the outer closure, so it stays
    // usable after the outer one has finished on its thread.
    Queue::execute([&] { XMain::execute([&] { state = onMainThread() ? 1 : 2; }); });
    ASSERT_TRUE(waitUntil([&] { return state != 0; }));
    EXPECT_EQ(state, 1);
}

TEST(XMain, QueuesRatherThanRunningAtOnce) {
    bool ran = false;
    XMain::execute([&] { ran = true; });
    // Checked before any wait: the action must still be pending when execute() returns, even
    // though the caller could have run it directly.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(waitUntil([&] { return ran; }));
}

TEST(KZTimer, FiresRepeatedlyUntilStopped) {
    KZTimer timer;
    int count = 0;
    timer.loop("tick", 0.01, KZTimer::FirstCall::afterInterval, [&] { ++count; });
    // With afterInterval, loop() itself must not call the action.
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(waitUntil([&] { return count >= 3; }));
    timer.stop();
    const int stoppedAt = count;
    keepRunning(std::chrono::milliseconds(60));
    EXPECT_EQ(count, stoppedAt);
}

TEST(KZTimer, TriggersImmediatelyWhenAsked) {
    for (const std::optional<double> tolerance : {std::optional<double>(), std::optional(0.5)}) {
        KZTimer timer(tolerance);
        int count = 0;
        // The interval is far longer than the test waits, which is not at all, so the one count
        // can only come from a call made inside loop().
        timer.loop("now", 10, KZTimer::FirstCall::atOnce, [&] { ++count; });
        EXPECT_EQ(count, 1);
    }
}

TEST(KZTimer, ANewLoopReplacesTheOldOne) {
    KZTimer timer;
    int first = 0;
    int second = 0;
    timer.loop("first", 0.01, KZTimer::FirstCall::afterInterval, [&] { ++first; });
    timer.loop("second", 0.01, KZTimer::FirstCall::afterInterval, [&] { ++second; });
    ASSERT_TRUE(waitUntil([&] { return second >= 3; }));
    // Both loops have the same interval, so the first would have counted too had it survived the
    // second call.
    EXPECT_EQ(first, 0);
}

TEST(KZTimer, ActionMayStopItsOwnLoop) {
    KZTimer timer;
    int count = 0;
    timer.loop("once", 0.01, KZTimer::FirstCall::afterInterval, [&] {
        ++count;
        // stop() is called while the action is still running, so the timer has to cope with losing
        // its loop in the middle of a call.
        timer.stop();
    });
    ASSERT_TRUE(waitUntil([&] { return count == 1; }));
    keepRunning(std::chrono::milliseconds(50));
    EXPECT_EQ(count, 1);
}

TEST(KZAlert, GoesToThePresenterOrToStandardError) {
    std::string seen;
    KZAlert::setPresenter(
        [&](const std::string& message, const std::string& text) { seen = message + "|" + text; });
    KZAlert::ok("Warning", "Destination folder not found");
    EXPECT_EQ(seen, "Warning|Destination folder not found");

    KZAlert::setPresenter({});
    ::testing::internal::CaptureStderr();
    KZAlert::ok("Warning", "Destination folder not found");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: Destination folder not found\n");
}

// A question goes to its presenter, which answers when the user chooses; with none, nobody can
// answer and it is cancelled at once.
TEST(KZAlert, ConfirmationIsAnsweredByThePresenterOrCancelled) {
    const KZAlert::Confirmation question{
        .message = "Search the Whole Folder?", .informativeText = "Why", .goButton = "Replace"};
    KZAlert::Answer pending;
    std::string seen;
    KZAlert::setConfirmationPresenter(
        [&](const KZAlert::Confirmation& asked, KZAlert::Answer answer) {
            seen = asked.message + "|" + asked.informativeText + "|" + asked.goButton + "|" +
                   asked.cancelButton;
            // Keeping the answer lets the test choose after the presenter has returned, as a user
            // would.
            pending = std::move(answer);
        });
    std::vector<KZAlert::Choice> choices;
    KZAlert::confirm(question, [&](KZAlert::Choice choice) { choices.push_back(choice); });
    // The question sets no cancelButton, so "Cancel" here is the default.
    EXPECT_EQ(seen, "Search the Whole Folder?|Why|Replace|Cancel");
    EXPECT_TRUE(choices.empty());
    pending(KZAlert::Choice::go);
    EXPECT_EQ(choices, std::vector<KZAlert::Choice>{KZAlert::Choice::go});

    KZAlert::setConfirmationPresenter({});
    choices.clear();
    ::testing::internal::CaptureStderr();
    KZAlert::confirm(question, [&](KZAlert::Choice choice) { choices.push_back(choice); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Search the Whole Folder?: Why\n");
    // Exactly one choice, made before confirm() returned: nothing is waited for.
    EXPECT_EQ(choices, std::vector<KZAlert::Choice>{KZAlert::Choice::cancel});
}

}  // namespace
