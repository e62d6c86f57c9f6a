// The operation base: what an operation that overrides nothing answers, and how the editor reads
// the state codes.
#include <gtest/gtest.h>

#include "operation.h"

namespace {

// Supplies only the three required slots.
class BareOperation : public KDOperation {
public:
    KDOperationState EndMove(KDEditor*) override { return kKDOperationFinish; }
    void Cancel(KDEditor*) override {}
    void Terminate(KDEditor*) override {}
};

// The editor passed in is null throughout, so the base answers have to come without touching it.
// Popups, keys and commands answer 4 and Suspend answers 3, codes that the table in the next test
// reads as not consumed, while the 0 from BeginMove and Moving counts as consumed.
TEST(Operation, BaseAnswers)
{
    BareOperation op;
    const Vec2<float> p(1, 2);
    EXPECT_EQ(op.BeginMove(nullptr, p), 0);
    EXPECT_EQ(op.Moving(nullptr, p), 0);
    EXPECT_EQ(op.HandleEvPopup(nullptr, p), 4);
    EXPECT_EQ(op.CursorIn(nullptr), 0);
    EXPECT_EQ(op.CursorOut(nullptr), 0);
    EXPECT_EQ(op.Input(nullptr, LKey('a', false)), 4);
    EXPECT_EQ(op.InputEnd(nullptr, LKey('a', false)), 4);
    EXPECT_EQ(op.Char(nullptr, "a"), 0);
    EXPECT_EQ(op.HandleCommand(nullptr, 1005), 4);
    EXPECT_EQ(op.HandleCommand(nullptr, 1, 2, 3), 4);
    EXPECT_EQ(op.HandleDoubleClick(), 1);
    EXPECT_EQ(op.Suspend(nullptr), 3);
    EXPECT_EQ(op.GetOperationType(), 13);
    EXPECT_FALSE(op.IsCapturingKeys());
}

TEST(Operation, OnlyKeepAndRestartAreConsumed)
{
    const struct {
        int state;
        bool consumed;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, false}, {5, false}, {-1, false}, {99, false}};
    // The table also holds codes outside the run 0 to 5: -1 and 99 must read as not consumed, like
    // 1, 3, 4 and 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(KDIsOperationStateConsumed(c.state), c.consumed);
    }
}

}  // namespace
