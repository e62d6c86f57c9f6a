// The undo history of text controls: how the user's edits group into the steps one undo takes
// back (a run of typing, a run of deleting either way, a paste alone, a replaced selection with
// the typing after it), redo, and a text changed behind the history's back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../textundo.h"

namespace {

// A text the history edits, one event at a time.
struct VGUndoText {
    std::string text;
    int selectedFrom = -1, selectedLength = -1;
    LTextUndoHistory history{[this](const LTextUndoEdit& e, bool undo) { return Apply(e, undo); },
                             [this](int from, int length) {
                                 selectedFrom = from;
                                 selectedLength = length;
                             }};

    bool Apply(const LTextUndoEdit& e, bool undo)
    {
        const std::string& out = undo ? e.inserted : e.removed;
        const std::string& in = undo ? e.removed : e.inserted;
        if (text.compare(size_t(e.offset), out.size(), out) != 0) return false;
        text.replace(size_t(e.offset), out.size(), in);
        return true;
    }
    // One event's edit: removes count characters at offset, then inserts there.
    void Edit(int offset, int count, const std::string& inserted, LTextUndoHistory::Origin origin)
    {
        auto e = std::make_unique<LTextUndoEdit>();
        e->offset = offset;
        e->removed = text.substr(size_t(offset), size_t(count));
        e->inserted = inserted;
        text.replace(size_t(offset), size_t(count), inserted);
        history.Record(std::move(e), origin);
        history.EndChange();
    }
    void Type(int at, const std::string& s)
    {
        for (size_t i = 0; i < s.size(); ++i) Edit(at + int(i), 0, s.substr(i, 1), LTextUndoHistory::kKeys);
    }
    // What the text is after each undo until none is left.
    std::vector<std::string> Undos()
    {
        std::vector<std::string> seen;
        while (history.Undo()) seen.push_back(text);
        return seen;
    }
};

}  // namespace

TEST(TextUndo, EditsGroupAsTheUserMadeThem)
{
    struct Case {
        const char* what;
        void (*make)(VGUndoText&);
        std::vector<std::string> undos;
    };
    const Case cases[] = {
        {"a run of typing is one step", [](VGUndoText& t) { t.Type(0, "abc"); }, {""}},
        {"a caret move starts another",
         [](VGUndoText& t) {
             t.Type(0, "ab");
             t.history.Break();
             t.Type(2, "c");
         },
         {"ab", ""}},
        {"typing elsewhere starts another",
         [](VGUndoText& t) {
             t.Type(0, "ab");
             t.Type(0, "x");
         },
         {"ab", ""}},
        {"backspaces after typing are a step of their own",
         [](VGUndoText& t) {
             t.Type(0, "abc");
             t.Edit(2, 1, "", LTextUndoHistory::kKeys);
             t.Edit(1, 1, "", LTextUndoHistory::kKeys);
         },
         {"abc", ""}},
        {"forward deletes join too",
         [](VGUndoText& t) {
             t.Type(0, "abcd");
             t.history.Break();
             t.Edit(1, 1, "", LTextUndoHistory::kKeys);
             t.Edit(1, 1, "", LTextUndoHistory::kKeys);
         },
         {"abcd", ""}},
        {"a paste stands alone between typing",
         [](VGUndoText& t) {
             t.Type(0, "ab");
             t.Edit(2, 0, "XY", LTextUndoHistory::kElse);
             t.Type(4, "c");
         },
         {"abXY", "ab", ""}},
        {"a selection typed over goes with the typing after it",
         [](VGUndoText& t) {
             t.Type(0, "abc");
             t.history.Break();
             t.Edit(1, 2, "z", LTextUndoHistory::kKeys);
             t.Type(2, "y");
         },
         {"abc", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VGUndoText t;
        c.make(t);
        const std::string made = t.text;
        EXPECT_EQ(t.Undos(), c.undos);
        // Redo gives every step back in order.
        while (t.history.Redo()) {
        }
        EXPECT_EQ(t.text, made);
    }
}

TEST(TextUndo, UndoSelectsWhatCameBackAndRedoPutsTheCaretAfter)
{
    VGUndoText t;
    t.Type(0, "abcdef");
    t.history.Break();
    t.Edit(1, 3, "", LTextUndoHistory::kElse);  // a cut of "bcd"
    ASSERT_TRUE(t.history.Undo());
    EXPECT_EQ(t.text, "abcdef");
    EXPECT_EQ(t.selectedFrom, 1);
    EXPECT_EQ(t.selectedLength, 3);
    ASSERT_TRUE(t.history.Undo());
    ASSERT_TRUE(t.history.Redo());
    EXPECT_EQ(t.selectedFrom, 6);
    EXPECT_EQ(t.selectedLength, 0);
    // A new edit after an undo leaves nothing to redo.
    ASSERT_TRUE(t.history.Undo());
    t.Type(0, "z");
    EXPECT_FALSE(t.history.CanRedo());
    EXPECT_FALSE(t.history.Redo());
}

TEST(TextUndo, ATextChangedBehindTheHistoryIsLeftAsItIsAndTheHistoryGoes)
{
    VGUndoText t;
    t.Type(0, "ab");
    t.history.Break();
    t.Type(2, "cd");
    t.text = "something else";  // changed without the history's knowing
    EXPECT_FALSE(t.history.Undo());
    EXPECT_EQ(t.text, "something else");
    EXPECT_FALSE(t.history.CanUndo());
    // A group whose first edit applies and whose second does not is put back whole.
    VGUndoText u;
    u.Type(0, "abcd");
    u.text = "ab?d";
    EXPECT_FALSE(u.history.Undo());
    EXPECT_EQ(u.text, "ab?d");
}
