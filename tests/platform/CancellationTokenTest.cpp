/*
 * Tests CancellationToken, whose copies share one state that cancels once, and TaskSlot, which
 * holds the token of the latest started task and cancels it when a newer task starts, when the
 * slot is cancelled or when the slot is destroyed.
 */
#include "platform/CancellationToken.h"

#include <gtest/gtest.h>

#include <optional>

namespace cancellation_token_test {

using namespace velmorant;

namespace {

TEST(CancellationTokenTest, CopiesShareOneStateThatFiresOnce)
{
    CancellationToken token;
    const CancellationToken copy = token;
    int emitted = 0;
    // Counts emissions of the shared state's cancelled signal, to show that a second cancel emits
    // nothing.
    QObject::connect(token.notifier(), &CancellationState::cancelled, [&emitted] { ++emitted; });
    EXPECT_NO_THROW(copy.throwIfCancelled());
    copy.cancel();
    copy.cancel();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_EQ(emitted, 1);
    EXPECT_THROW(token.throwIfCancelled(), CancelledError);
    EXPECT_FALSE(CancellationToken().isCancelled());
}

TEST(CancellationTokenTest, TaskSlotKeepsOnlyTheLatestTask)
{
    // The slot sits in an optional so that reset can destroy it while the test still holds its
    // tokens.
    std::optional<TaskSlot> slot(std::in_place);
    const CancellationToken first = slot->start();
    // Starting again cancels the token handed out before.
    const CancellationToken second = slot->start();
    EXPECT_TRUE(first.isCancelled());
    EXPECT_FALSE(second.isCancelled());

    slot->finish(first); // a stale task ending must not empty the slot
    EXPECT_TRUE(slot->isRunning());
    slot->finish(second);
    EXPECT_FALSE(slot->isRunning());
    // Finishing empties the slot without cancelling the finished token.
    EXPECT_FALSE(second.isCancelled());

    slot->cancel(); // nothing running: the finished token stays as it was
    EXPECT_FALSE(second.isCancelled());

    const CancellationToken third = slot->start();
    slot->cancel();
    EXPECT_TRUE(third.isCancelled());
    EXPECT_FALSE(slot->isRunning());

    const CancellationToken fourth = slot->start();
    slot.reset();
    // Destroying the slot cancels the task still running in it.
    EXPECT_TRUE(fourth.isCancelled());
}

} // namespace

} // namespace cancellation_token_test
