// The history stack and the composite step.
#include <gtest/gtest.h>

#include <string>

#include "command.h"
#include "commandtest.h"

namespace {

// Logs its steps and its destruction.
class LogCommand : public KDCommand {
public:
    // The log must outlive the command, because the destructor writes to it as well.
    LogCommand(std::string name_, std::string* log_) : name(std::move(name_)), log(log_) {}
    ~LogCommand() override { *log += "~" + name + " "; }
    const char* GetName() const override { return name.c_str(); }
    void Execute() override { *log += "x" + name + " "; }
    void Undo() override { *log += "u" + name + " "; }

    std::string name;
    std::string* log;  // not owned
};

// One run of the stack with the state expected at its end. A maxDepth of 0 sets no limit, and a
// current of -1 means that no command is left to undo.
struct StackCase {
    const char* what;
    const char* steps;  // a add, u undo, r redo
    uint32_t maxDepth;
    int32_t current;
    uint32_t count;
    uint32_t capacity;
    int destroyed;  // commands destroyed by the steps
};

// Room comes in blocks of 16. In the shrinking case 20 adds need 32 slots and 19 undos leave
// current at 0; the next add destroys the 19 undone commands, keeps 2 and returns to 16.
static const StackCase kStackCases[] = {
    {"first add makes room for 16", "a", 0, 0, 1, 16, 0},
    {"add after two undos drops the redo tail", "aaauua", 0, 1, 2, 16, 2},
    {"seventeenth add grows by 16", "aaaaaaaaaaaaaaaaa", 0, 16, 17, 32, 0},
    {"20 adds, 19 undos and an add shrink to 16",
     "aaaaaaaaaaaaaaaaaaaa"
     "uuuuuuuuuuuuuuuuuuu"
     "a",
     0, 1, 2, 16, 19},
    {"undo on an empty stack does nothing", "u", 0, -1, 0, 0, 0},
    {"undo past the start does nothing", "aauuu", 0, -1, 2, 16, 0},
    {"redo at the top does nothing", "aar", 0, 1, 2, 16, 0},
    {"redo after undo moves up again", "aaur", 0, 1, 2, 16, 0},
    {"depth 3: a fourth add drops the oldest", "aaaa", 3, 2, 3, 16, 1},
    {"depth 3: many adds keep three", "aaaaaaa", 3, 2, 3, 16, 4},
    {"depth 1 keeps only the newest", "aaa", 1, 0, 1, 16, 2},
};

TEST(CommandStack, CountsAndCapacity)
{
    for (const StackCase& c : kStackCases) {
        SCOPED_TRACE(c.what);
        // Declared outside the inner block, so that it is still there when the editor's stack
        // destroys its commands.
        std::string log;
        int destroyed = 0;
        {
            // The log commands touch no document, so the editor gets none.
            CommandTestEditor editor(nullptr);
            editor.stack.nMaxDepth = c.maxDepth;
            int made = 0;
            for (const char* s = c.steps; *s; ++s) {
                if (*s == 'a') editor.Record(new LogCommand(std::to_string(made++), &log));
                if (*s == 'u') editor.Undo();
                if (*s == 'r') editor.Redo();
            }
            // Counted while the editor is alive, so only commands dropped by the steps are
            // included. The increment moves past each hit before the next search.
            for (size_t i = 0; (i = log.find('~', i)) != std::string::npos; ++i) ++destroyed;
            EXPECT_EQ(editor.stack.nCurrent, c.current);
            EXPECT_EQ(editor.stack.nCount, c.count);
            EXPECT_EQ(editor.stack.nCapacity, c.capacity);
            EXPECT_EQ(destroyed, c.destroyed);
            EXPECT_LE(editor.stack.nCount, editor.stack.nCapacity);
            // At most one block may be spare: 2 commands in 16 slots or 17 in 32 both fit this
            // bound.
            EXPECT_LE(editor.stack.nCapacity, editor.stack.nCount + 16);
            for (uint32_t i = 0; i < editor.stack.nCount; ++i) EXPECT_NE(editor.stack.ppCommands[i], nullptr);
        }
        // The stack frees whatever it still holds.
        int all = 0;
        for (size_t i = 0; (i = log.find('~', i)) != std::string::npos; ++i) ++all;
        int made = 0;
        for (const char* s = c.steps; *s; ++s) made += *s == 'a';
        // Each command made must have been destroyed by now; a smaller number means a leak, a
        // larger one a double destruction.
        EXPECT_EQ(all, made);
    }
}

TEST(CommandStack, DepthDropsTheOldestAndKeepsOrder)
{
    std::string log;
    CommandTestEditor editor(nullptr);
    editor.stack.nMaxDepth = 3;
    for (int i = 0; i < 4; ++i) editor.Record(new LogCommand(std::to_string(i), &log));
    EXPECT_EQ(log, "~0 ");
    // After the oldest is dropped the rest move down, so slot 0 holds command 1 and slot 2 the
    // newest.
    EXPECT_STREQ(editor.stack.ppCommands[0]->GetName(), "1");
    EXPECT_STREQ(editor.stack.ppCommands[2]->GetName(), "3");
    log.clear();
    editor.Undo();
    editor.Undo();
    editor.Undo();
    // One undo more than there are commands; it must leave no trace in the log.
    editor.Undo();
    EXPECT_EQ(log, "u3 u2 u1 ");
}

TEST(CommandStack, AddDestroysTheRedoTailNewestLast)
{
    std::string log;
    CommandTestEditor editor(nullptr);
    for (int i = 0; i < 3; ++i) editor.Record(new LogCommand(std::to_string(i), &log));
    editor.Undo();
    editor.Undo();
    log.clear();
    editor.Record(new LogCommand("n", &log));
    // Commands 1 and 2 were undone and go in the order they were added; command 0 is still done
    // and stays.
    EXPECT_EQ(log, "~1 ~2 ");
    log.clear();
    editor.Undo();
    editor.Undo();
    editor.Redo();
    editor.Redo();
    EXPECT_EQ(log, "un u0 x0 xn ");
}

TEST(CompositeCommand, ExecutesForwardUndoesBackwardAndOwnsBoth)
{
    std::string log;
    {
        CompositeCommand inner(new LogCommand("A", &log), new LogCommand("B", &log));
        EXPECT_STREQ(inner.GetName(), "Composite command");
        inner.Execute();
        inner.Undo();
        // Undo runs in reverse because the second command may build on what the first one did.
        EXPECT_EQ(log, "xA xB uB uA ");
        log.clear();
    }
    EXPECT_EQ(log, "~A ~B ");
    log.clear();
    {
        // A third command joins as a composite of a composite.
        CompositeCommand outer(new CompositeCommand(new LogCommand("A", &log), new LogCommand("B", &log)),
                               new LogCommand("C", &log));
        outer.Execute();
        outer.Undo();
        // Nesting keeps the order over all three: the outer undo takes C first and then lets the
        // inner composite run backwards.
        EXPECT_EQ(log, "xA xB xC uC uB uA ");
        log.clear();
    }
    EXPECT_EQ(log, "~A ~B ~C ");
}

}  // namespace
