// The editor without a window: the operation state machine (codes, undo and redo, operations
// ended inside their own handlers), tools with their cursors and hints, construction on the
// locale's paper, input routing over a real scene with the rubber band and auto-scroll, the
// selection rules and the structural edits with their undo.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "../../llib/gen/tests/support/testsupport.h"
#include "commandtest.h"
#include "editortest.h"
#include "llib/gen/papersize.h"
#include "llib/gui/richtextarea.h"
#include "symbol_helper.h"
#include "textsymbol.h"
#include "vgdtest.h"

namespace {

// A command that logs into an operation log.
class LoggingCommand : public KDCommand {
public:
    // The command borrows the log and the flag, so both must outlive it. It writes through
    // destroyed_ when it is deleted, and a null pointer there means nobody wants to know.
    LoggingCommand(OperationLog* log_, std::string name_, bool* destroyed_ = nullptr)
        : log(log_), name(std::move(name_)), destroyed(destroyed_)
    {
    }
    ~LoggingCommand() override
    {
        // Deletion goes to a flag and not to the log, so tests can compare the log with an exact
        // list of executes and undos without entries for destroyed commands.
        if (destroyed) *destroyed = true;
    }
    const char* GetName() const override { return name.c_str(); }
    void Execute() override { log->calls.push_back(name + " execute"); }
    void Undo() override { log->calls.push_back(name + " undo"); }

    OperationLog* log;
    std::string name;
    bool* destroyed;
};

// --- Operation state machine ---

TEST(EditorStateMachine, CheckOperationActsOnEachCode)
{
    // One row per state code handed to CheckOperation; consumed is the value it must return, and
    // the remaining fields describe what becomes of the operation.
    struct Case {
        int state;
        bool consumed;
        const char* ending;   // logged on the operation, or null
        bool stillCurrent;    // the same operation is current afterwards
        bool rebuilt;         // the selection's operation was made again
    };
    // Finish and Cancel end the operation yet return false, while Restart ends it, builds a new
    // one and returns true. The 7 stands for a code outside the named ones and must act like
    // NotHandled: nothing is logged and the operation stays.
    const Case cases[] = {
        {kKDOperationKeep, true, nullptr, true, false},
        {kKDOperationFinish, false, "edit A Finish", false, false},
        {kKDOperationRestart, true, "edit A Finish", false, true},
        {kKDOperationCancel, false, "edit A Cancel", false, false},
        {kKDOperationNotHandled, false, nullptr, true, false},
        {7, false, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A new fixture per row, because most of the ending codes leave no operation behind for
        // the next row to start from.
        EditorFixture f;
        KDNode* a = f.Node(f.Rect(0, 0));
        f.editor->Select(&a, 1, kKDSelectReplace);
        // Told apart by serial: a rebuilt operation may take the old one's address.
        auto serial = [&f] {
            // With no operation the cast gives null and the serial reads 0, so 0 means that none
            // is installed.
            auto* op = dynamic_cast<LoggingOperation*>(f.editor->operation);
            return op ? op->serial : 0;
        };
        const int before = serial();
        // Without this check a failed Select would give 0 before and 0 after, and the rows that
        // expect the same operation would pass with no operation at all.
        ASSERT_NE(before, 0);
        // Selecting has already logged entries of its own. Clearing them lets the rows without an
        // ending demand an empty log.
        f.log.calls.clear();
        EXPECT_EQ(f.editor->CheckOperation(c.state), c.consumed);
        if (c.ending) EXPECT_TRUE(f.log.Has(c.ending));
        else EXPECT_TRUE(f.log.calls.empty()) << f.log.calls[0];
        EXPECT_EQ(serial() == before, c.stillCurrent);
        if (c.rebuilt) {
            EXPECT_TRUE(f.log.Has("edit A Update"));
            EXPECT_EQ(f.OperationName(), "edit A");
            // One alive after a restart means the finished operation was deleted as well as
            // replaced; two would be a leak.
            EXPECT_EQ(f.log.alive, 1);
        } else if (!c.stillCurrent) {
            EXPECT_EQ(f.editor->operation, nullptr);
            EXPECT_EQ(f.log.alive, 0);
        }
        // The selection outlives every code in the table, cancel included. Undo differs: it
        // cancels the operation and empties the selection too.
        EXPECT_EQ(f.Selection(), std::vector<std::string>{"A"});
    }
}

// The counters add up over the three endings. Ruler repaints go 1, 2, 2 and modeless closings 0,
// 1, 2, so finish touches just the rulers, cancel both, and terminate just the dialogs.
TEST(EditorStateMachine, FinishAndCancelResetTheRulersAndCancelClosesTheDialogs)
{
    EditorFixture f;
    KDNode* a = f.Node(f.Rect(0, 0));
    // Any values but -1 would do here; -1 is what the editor writes for no highlight, so the reset
    // has to be visible against them.
    f.main.rulerHighlightStart = 3;
    f.main.rulerHighlightEnd = 9;
    f.editor->Select(&a, 1, kKDSelectReplace);
    f.editor->FinishOperation();
    EXPECT_EQ(f.main.rulerHighlightStart, -1);
    EXPECT_EQ(f.main.rulerHighlightEnd, -1);
    EXPECT_EQ(f.main.rulerRepaints, 1);
    EXPECT_EQ(f.main.modelessClosed, 0);
    // The finish left no operation behind, so A is selected again to give the cancel something to
    // end.
    f.editor->Select(&a, 1, kKDSelectReplace);
    // Read after the Select, so that a dialog closing caused by selecting is not counted as the
    // cancel's.
    const int closed = f.dialogClosed;
    f.editor->CancelOperation();
    EXPECT_EQ(f.main.modelessClosed, 1);
    EXPECT_EQ(f.main.rulerRepaints, 2);
    EXPECT_EQ(f.dialogClosed, closed + 1);
    // Terminate leaves the rulers alone.
    f.editor->Select(&a, 1, kKDSelectReplace);
    f.editor->TerminateOperation();
    EXPECT_TRUE(f.log.Has("edit A Terminate"));
    EXPECT_EQ(f.main.rulerRepaints, 2);
    EXPECT_EQ(f.main.modelessClosed, 2);
    EXPECT_EQ(f.log.alive, 0);
}

// Undo has to end the running operation before it touches the document; otherwise the operation
// would go on working with objects that the undone command is changing.
TEST(EditorStateMachine, UndoCancelsTheOperationFirstAndRedoFollows)
{
    EditorFixture f;
    KDNode* a = f.Node(f.Rect(0, 0));
    f.editor->DoCommand(new LoggingCommand(&f.log, "one"));
    EXPECT_EQ(f.main.controlRefreshes, 1);
    f.editor->Select(&a, 1, kKDSelectReplace);
    // Drops what DoCommand and Select logged, so the list below holds the effects of Undo alone.
    f.log.calls.clear();
    f.editor->Undo();
    // The order is the point: the operation is cancelled, then deleted, and just then does the
    // command undo itself.
    const std::vector<std::string> expected = {"edit A Cancel", "edit A deleted", "one undo"};
    EXPECT_EQ(f.log.calls, expected);
    EXPECT_TRUE(f.Selection().empty());
    EXPECT_EQ(f.editor->lockState, kKDSelectionNone);
    // nCurrent is the index of the last command that is done, and -1 when none is. With one
    // command it goes 0, then -1 after the undo, then 0 again after the redo.
    EXPECT_EQ(f.editor->commands.nCurrent, -1);
    // Nothing more to undo.
    f.editor->Undo();
    EXPECT_EQ(f.log.calls, expected);
    f.editor->Redo();
    EXPECT_EQ(f.log.calls.back(), "one execute");
    EXPECT_EQ(f.editor->commands.nCurrent, 0);
    // A redo past the newest command must do nothing. The last entry would read the same if it ran
    // twice, so the size is checked too: three entries from the undo plus one execute make four.
    f.editor->Redo();
    EXPECT_EQ(f.log.calls.back(), "one execute");
    EXPECT_EQ(f.log.calls.size(), expected.size() + 1);
}

// After the undo, "two" is still stored past the current index. Adding "three" deletes it and
// takes its slot, which gives a count of 2 and not 3.
TEST(EditorStateMachine, ANewCommandDropsTheRedoTail)
{
    EditorFixture f;
    bool twoDestroyed = false;
    f.editor->DoCommand(new LoggingCommand(&f.log, "one"));
    f.editor->DoCommand(new LoggingCommand(&f.log, "two", &twoDestroyed));
    f.editor->Undo();
    f.editor->DoCommand(new LoggingCommand(&f.log, "three"));
    EXPECT_TRUE(twoDestroyed);
    EXPECT_EQ(f.editor->commands.nCount, 2u);
    f.log.calls.clear();
    // "three" is now the newest entry, so there is nothing to redo and the log stays empty.
    f.editor->Redo();
    EXPECT_TRUE(f.log.calls.empty());
    // Two undos walk back through "three" and then "one"; "two" must not show up between them.
    f.editor->Undo();
    f.editor->Undo();
    const std::vector<std::string> expected = {"three undo", "one undo"};
    EXPECT_EQ(f.log.calls, expected);
}

// A null entry is stepped over without ending the operation, whereas undoing a real command
// cancels it and empties the selection.
TEST(EditorStateMachine, ANullEntryOnlyMovesTheIndex)
{
    EditorFixture f;
    KDNode* a = f.Node(f.Rect(0, 0));
    // Added to the stack directly and not through DoCommand, since there is no command object to
    // run.
    f.editor->commands.Add(nullptr);
    f.editor->Select(&a, 1, kKDSelectReplace);
    f.log.calls.clear();
    f.editor->Undo();
    EXPECT_EQ(f.editor->commands.nCurrent, -1);
    EXPECT_TRUE(f.log.calls.empty());
    EXPECT_EQ(f.OperationName(), "edit A");
    f.editor->Redo();
    EXPECT_EQ(f.editor->commands.nCurrent, 0);
    EXPECT_EQ(f.OperationName(), "edit A");
}

// Ends itself from inside its handlers, then goes on using its own members.
class SelfEndingOperation : public LoggingOperation {
public:
    // The operation keeps its own editor pointer, which the handlers below use to call back into
    // the editor while the editor is still calling them.
    SelfEndingOperation(OperationLog* log, KDEditor* editor_) : LoggingOperation(log, "self"), editor(editor_) {}
    KDOperationState Moving(KDEditor*, const Vec2<float>&) override
    {
        // Undo cancels the current operation, which is this one. If the editor deleted it right
        // here, the next statement would write to freed memory.
        editor->Undo();
        // Still alive: the editor deletes it once this handler has returned.
        name += " after undo";
        // Keep normally leaves an operation current. Here it has already been ended by the Undo
        // above, and the answer must not bring it back.
        return Log("Moving", kKDOperationKeep);
    }
    KDOperationState EndMove(KDEditor*) override
    {
        // Delete works on the selection, so the test sets one before it sends the release.
        editor->Delete();
        name += " after delete";
        // Finish asks the editor to end an operation that Delete has already ended; it must still
        // be deleted once and no more, which the alive count of 0 checks.
        return Log("EndMove", kKDOperationFinish);
    }
    KDEditor* editor;
};

// Covers both ways a handler can end its own operation, an undo during a move and a delete during
// a release. In both the deletion has to wait until the handler is off the stack.
TEST(EditorStateMachine, AnOperationEndedInsideItsHandlerIsDeletedAfterItReturns)
{
    EditorFixture f;
    f.Rect(0, 0);
    // Gives the Undo inside Moving a real command to take back; with nothing on the stack it would
    // have no reason to end the operation.
    f.editor->DoCommand(new LoggingCommand(&f.log, "one"));
    f.editor->InstallOperation(new SelfEndingOperation(&f.log, f.editor.get()), false);
    f.editor->Moving(EditorFixture::At(50, 50));
    EXPECT_EQ(f.editor->operation, nullptr);
    EXPECT_EQ(f.log.alive, 0);
    // The handler renames the operation after the Undo returns, so a "deleted" entry under the new
    // name, logged after "Moving", proves that the deletion came last.
    EXPECT_LT(f.log.IndexOf("self after undo Moving"), f.log.IndexOf("self after undo deleted"));
    EXPECT_TRUE(f.log.Has("one undo"));

    // A drop onto the bin deletes the selection from inside the release.
    KDNode* a = f.Node(f.doc->pFirstChild);
    // SetSelection is used because it installs no operation. Select would put an edit operation in
    // place, which the next line would then have to replace.
    f.editor->SetSelection(&a, 1);
    f.editor->InstallOperation(new SelfEndingOperation(&f.log, f.editor.get()), false);
    f.editor->EndMove(EditorFixture::At(0, 0));
    EXPECT_EQ(f.log.alive, 0);
    EXPECT_LT(f.log.IndexOf("self after delete EndMove"), f.log.IndexOf("self after delete deleted"));
    EXPECT_EQ(f.doc->pFirstChild, nullptr);
    // The "one" command was undone above and is dropped as a redo tail, so the current entry must
    // be the delete.
    EXPECT_STREQ(f.editor->commands.ppCommands[f.editor->commands.nCurrent]->GetName(), "Delete Object");
}

// --- Tools and hints ---

const char kSelectHint[] = "[Select] Left click on object  [Move] Click and Drag objects  [Pan] Space + Mouse Click "
                           "and Drag  [Zoom] Ctrl + Mouse wheel  [H-Scroll] Shift + Mouse wheel  [V-Scroll] Mouse wheel";

TEST(EditorTools, SetToolChoosesCursorAndHint)
{
    // connectorType is the main window's default type and matters to the connector tool's cursor;
    // the other tools' rows all carry 2.
    struct Case {
        int tool;
        int connectorType;
        int cursorKind, cursorResource;  // resource 0: left as the symbol tool set it
        const char* hint;                // null: none shown
    };
    // Types 1, 9 and 29 share one cursor, while 5 and 8 have none of their own and keep the one
    // that was there before. The hints are compared character for character.
    const Case cases[] = {
        {0, 2, kKDCursorArrow, -1, kSelectHint},
        {1, 2, kKDCursorText, -1, "[Text Tool] Click on space or objects to type in text"},
        {2, 1, kKDCursorImage, 735, "[Connector Tool] Hold down mouse button to set the start point"},
        {2, 9, kKDCursorImage, 735, "[Connector Tool] Hold down mouse button to set the start point"},
        {2, 29, kKDCursorImage, 735, "[Connector Tool] Hold down mouse button to set the start point"},
        {2, 2, kKDCursorImage, 734, "[Connector Tool] Hold down mouse button to set the start point"},
        {2, 3, kKDCursorImage, 736, "[Connector Tool] Hold down mouse button to set the start point"},
        {2, 4, kKDCursorImage, 737, "[Connector Tool] Hold down mouse button to set the start point"},
        {2, 5, kKDCursorImage, 0, "[Connector Tool] Hold down mouse button to set the start point"},
        {2, 8, kKDCursorImage, 0, "[Connector Tool] Hold down mouse button to set the start point"},
        {3, 2, kKDCursorImage, 733,
         "[Symbol Tool] Click to place the symbol.  Shift + Click to place the symbol repeatedly."},
        {4, 2, kKDCursorImage, 744,
         "[Add Anchor Tool]  Click on a symbol to place the anchor. Enable/disable snapping to grid by turning off "
         "snap to grid option in the status bar."},
        {5, 2, kKDCursorImage, 745, "[Delete Anchor Tool] Cick to an anchor to delete."},
        {6, 2, kKDCursorImage, 746,
         "[Move Anchor Tool] Cick to an anchor to move it's position. Enable/disable snapping to grid by turning off "
         "snap to grid option in the status bar."},
        {7, 2, kKDCursorImage, 747, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tool) + " type " + std::to_string(c.connectorType));
        EditorFixture f;
        f.main.defaultConnectorType = c.connectorType;
        // Starting from the symbol tool puts a known image, 733, in the view, so a row that leaves
        // the cursor alone can be told from one that sets it.
        f.editor->SetTool(kKDToolSymbol);
        // The symbol tool has just shown its own hint, which must not count towards the single
        // hint expected below.
        f.main.hints.clear();
        f.editor->SetTool(c.tool);
        EXPECT_EQ(f.editor->tool, c.tool);
        EXPECT_EQ(f.View().cursorKind, c.cursorKind);
        // A 0 in the table stands for unchanged. For connector type 5, for example, the resource
        // must still be the symbol tool's 733.
        EXPECT_EQ(f.View().cursorResource, c.cursorResource ? c.cursorResource : 733);
        if (c.hint) {
            ASSERT_EQ(f.main.hints.size(), 1u);
            EXPECT_EQ(f.main.hints[0], c.hint);
        } else {
            EXPECT_TRUE(f.main.hints.empty());
        }
        // Highlighting of connection sites is on for tool 0 and off for the other tools in the
        // table.
        EXPECT_EQ(f.editor->siteHighlighting, c.tool == 0);
    }
}

TEST(EditorTools, HintsFollowThePasteTextAndNeedTheNativeWindow)
{
    EditorFixture f;
    f.editor->SetTool(kKDToolText);
    // An armed paste is nothing more than this pointer being set; it changes the text tool's hint,
    // and choosing the tool again sets it back to null.
    f.editor->pasteText = new LRichTextArea;
    f.main.hints.clear();
    // Null asks for the hint that fits the current tool and its state, whereas a string is shown
    // as it is given.
    f.editor->ShowHints(nullptr);
    f.editor->ShowHints("[Edit Figure] Click and Drag to rotate");
    const std::vector<std::string> expected = {"[Text Tool] Click on space or objects to paste text",
                                               "[Edit Figure] Click and Drag to rotate"};
    EXPECT_EQ(f.main.hints, expected);
    // Choosing the text tool again disarms the paste.
    f.editor->SetTool(kKDToolText);
    EXPECT_EQ(f.editor->pasteText, nullptr);
    EXPECT_EQ(f.main.hints.back(), "[Text Tool] Click on space or objects to type in text");
    // A tool above 7 is only stored.
    f.editor->SetTool(9);
    EXPECT_EQ(f.editor->tool, 9);
    // Without a native window the hints are dropped, but the tool change itself still goes
    // through, as the cursor check at the end shows.
    f.main.nativeWindow = nullptr;
    f.main.hints.clear();
    f.editor->SetTool(kKDToolSymbol);
    f.editor->ShowHints(nullptr);
    EXPECT_TRUE(f.main.hints.empty());
    EXPECT_EQ(f.View().cursorResource, 733);
}

// --- Construction ---

bool HaveLocale(const char* name)
{
    // newlocale fails for a locale that is not installed, which makes it a test for one that
    // leaves the process's own locale unchanged.
    locale_t l = newlocale(LC_MEASUREMENT_MASK, name, locale_t(0));
    if (!l) return false;
    freelocale(l);
    return true;
}

// The test plays two parts. The parent starts this same test again in a child process for each
// locale, and the child builds an editor and compares its paper, so the parent's environment is
// never altered.
TEST(EditorConstruction, PaperFollowsTheLocale)
{
    if (VGTestInChild()) {
        const char* expected = getenv("VG_EDITOR_PAPER");
        // A child without the variable was started for some other test, so it has nothing to
        // compare.
        if (!expected) GTEST_SKIP() << "another child run";
        KDEditor editor(nullptr, nullptr);
        const int paper = atoi(expected);
        EXPECT_EQ(editor.document->nPaperSize, paper);
        double w = 0, h = 0;
        LPaperSizeGetPhysicalDimensionsMm(paper, w, h);
        // Longer sides are compared with longer and shorter with shorter, so the orientation does
        // not matter: a page of 297 by 210 matches paper of 210 by 297.
        EXPECT_NEAR(std::max(editor.document->fPageWidth, editor.document->fPageHeight), std::max(w, h), 0.01);
        EXPECT_NEAR(std::min(editor.document->fPageWidth, editor.document->fPageHeight), std::min(w, h), 0.01);
        return;
    }
    // The paper number is kept as text because it travels to the child in an environment variable,
    // where atoi turns it back.
    struct Case {
        const char* locale;
        const char* paper;
    };
    const Case cases[] = {{"de_DE.UTF-8", "5"}, {"en_US.UTF-8", "18"}};
    int ran = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        if (!HaveLocale(c.locale)) continue;
        // LC_MEASUREMENT alone names the locale under test and LANG stays at C, so a paper that
        // followed any other category would show up as a mismatch.
        const VGTestChildResult child = VGTestRunChild(
            "EditorConstruction.PaperFollowsTheLocale",
            {{"LC_ALL", ""}, {"LANG", "C"}, {"LC_MEASUREMENT", c.locale}, {"VG_EDITOR_PAPER", c.paper}});
        EXPECT_TRUE(child.passed) << child.output;
        // A child that skipped has checked nothing, so it must not pass for a success.
        EXPECT_FALSE(child.skipped) << child.output;
        ++ran;
    }
    // This comes after the loop so that an installed locale is still tested and can still fail;
    // the skip just records that the table was not covered in full.
    if (ran < 2) GTEST_SKIP() << "a locale of the table is not installed";
}

TEST(EditorConstruction, PageAndZoomLimits)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        RecordingMainWindow main;
        main.backingScale = scale;
        KDEditor editor(&main, nullptr);
        EXPECT_EQ(editor.document->fBleed, 5.0f);
        EXPECT_EQ(editor.document->fScale, 1.0f);
        EXPECT_TRUE(editor.document->bSaved);
        EXPECT_EQ(editor.lockState, kKDSelectionNone);
        EXPECT_EQ(editor.commands.nCurrent, -1);
        EXPECT_EQ(editor.view->editor, &editor);
        // Pixels per millimetre, from 72 points to the inch times the backing scale. At scale 1
        // that is 72 / 25.4 = 2.835, giving zoom limits of about 0.283 and 22.68; at scale 2 all
        // of them double.
        const float u = float(int(72 * scale)) / 25.4f;
        EXPECT_FLOAT_EQ(editor.view->minZoom, 0.1f * u);
        EXPECT_FLOAT_EQ(editor.view->maxZoom, 8 * u);
    }
    // Without a main window the limits stay as the view made them.
    KDEditor alone(nullptr, nullptr);
    // The limits depend on the main window's backing scale. With no window to ask, both stay at 1.
    EXPECT_EQ(alone.view->minZoom, 1);
    EXPECT_EQ(alone.view->maxZoom, 1);
}

// --- Input routing ---

TEST(EditorRouting, APressOnANodeInstallsItsEditOperationAndForwardsThePress)
{
    EditorFixture f;
    f.Rect(0, 0);
    f.Rect(50, 0);
    // One press does three things: it selects B, installs its operation and passes the same press
    // on as BeginMove, so a drag can start without a second click.
    f.Press(EditorFixture::At(50, 0));
    EXPECT_EQ(f.OperationName(), "edit B");
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"B"});
    EXPECT_EQ(f.editor->lockState, kKDSelectionEditable);
    EXPECT_TRUE(f.log.Has("edit B BeginMove"));
    // An operation installed by a press gets no Update, unlike one installed through Select, which
    // logs one.
    EXPECT_FALSE(f.log.Has("edit B Update"));
    // The operation took over: no band.
    EXPECT_FALSE(f.editor->rubberBand);
}

TEST(EditorRouting, APressOnEmptySpaceEmptiesTheSelectionAndTheReleaseSelectsTheBand)
{
    EditorFixture f;
    f.Rect(0, 0);     // A: wholly in the band below
    f.Rect(30, 0);    // B: wholly in
    f.Rect(90, 0);    // C: only partly in
    KDNode* c = f.Node(f.doc->pLastChild);
    // C is selected first so that the press on empty space has a selection to empty.
    f.editor->Select(&c, 1, kKDSelectReplace);
    f.Press(EditorFixture::At(-20, -20));
    EXPECT_TRUE(f.Selection().empty());
    EXPECT_EQ(f.editor->lockState, kKDSelectionNone);
    EXPECT_TRUE(f.editor->rubberBand);
    f.editor->Moving(EditorFixture::At(95, 20));
    // The band is in view pixels with y growing downwards, and the scene's origin lies at 200,150.
    // Its left edge is 200 - 20 = 180 and its bottom is 150 + 20 = 170.
    const LBoundingBox2T<float> band = f.editor->ComputeSelectionRect(0);
    EXPECT_EQ(band.left, 180);
    EXPECT_EQ(band.bottom, 170);
    // The band ends at x 95 and C is centred at 90, so C sticks out on the right and is left out.
    f.Release(EditorFixture::At(95, 20));
    EXPECT_FALSE(f.editor->rubberBand);
    // Top-most first; two nodes get a group operation.
    const std::vector<std::string> expected = {"B", "A"};
    EXPECT_EQ(f.Selection(), expected);
    EXPECT_EQ(f.OperationName(), "edit group of 2");
}

TEST(EditorRouting, LockedNodesAreBandedOnlyWhenNoUnlockedOneQualifies)
{
    EditorFixture f;
    f.Rect(0, 0)->bLocked = true;
    f.Rect(30, 0);
    // This band encloses both rectangles, and the unlocked B pushes the locked A out of the
    // result.
    f.Drag(EditorFixture::At(-20, -20), EditorFixture::At(45, 20));
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"B"});
    // This one ends at x 15 and encloses the locked A alone, so A is taken after all, with an
    // operation that selects but does not edit.
    f.Drag(EditorFixture::At(-20, -20), EditorFixture::At(15, 20));
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"A"});
    EXPECT_EQ(f.OperationName(), "select A");
    EXPECT_EQ(f.editor->lockState, kKDSelectionLocked);
}

TEST(EditorRouting, ABandUnderFourByFourSelectsLikeAClick)
{
    EditorFixture f;
    f.Rect(0, 0);
    // Pressed just beside the rectangle, released 3 pixels further, on it.
    f.Press(EditorFixture::At(12, 0));
    EXPECT_EQ(f.editor->operation, nullptr);
    f.editor->Moving(EditorFixture::At(9, 2));
    // The band is 3 wide and 2 high, under 4 both ways, so the release counts as a click and picks
    // what lies under the release point; the press point itself missed the rectangle.
    f.Release(EditorFixture::At(9, 2));
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"A"});
    // A band of 4 pixels is a band, and encloses nothing here.
    f.editor->ClearSelection();
    // From 12 to 8 is 4 pixels wide though still just 2 high. One side of 4 is enough to make it a
    // real band.
    f.Drag(EditorFixture::At(12, 0), EditorFixture::At(8, 2));
    EXPECT_TRUE(f.Selection().empty());
}

TEST(EditorRouting, ShiftAddsControlTogglesAndNeitherPressStartsAnOperation)
{
    struct Step {
        float x;
        unsigned modifiers;
        std::vector<std::string> selection;
    };
    // The steps build on one another in a single fixture. Adding 0 and 30 gives A and B, toggling
    // 0 removes A, toggling 60 adds C, toggling 30 removes B, and the plain click at 30 replaces
    // what is left.
    const Step steps[] = {
        {0, kKDGestureAdd, {"A"}},
        {30, kKDGestureAdd, {"A", "B"}},    // sorted by node; both are known
        {30, kKDGestureAdd, {"A", "B"}},    // no duplicate
        {0, kKDGestureToggle, {"B"}},
        {60, kKDGestureToggle, {"B", "C"}},
        {30, kKDGestureToggle, {"C"}},
        {30, 0, {"B"}},
    };
    EditorFixture f;
    f.Rect(0, 0);
    f.Rect(30, 0);
    f.Rect(60, 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(int(s.x)) + " " + std::to_string(s.modifiers));
        const std::string before = f.OperationName();
        f.Press(EditorFixture::At(s.x, 0), s.modifiers);
        if (s.modifiers) {
            // With a modifier the press leaves the operation as it was and opens a band. The
            // selection changes at the release, where the tiny band is treated as a click.
            EXPECT_EQ(f.OperationName(), before);
            EXPECT_TRUE(f.editor->rubberBand);
        }
        f.Release(EditorFixture::At(s.x, 0), s.modifiers);
        std::vector<std::string> got = f.Selection();
        std::vector<std::string> want = s.selection;
        // The selection is ordered by node and not by name, so it is sorted before the comparison.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(f.OperationName(), "edit B");
}

TEST(EditorRouting, AClickAgainOnASelectedGroupSelectsTheChildUnderThePointer)
{
    EditorFixture f;
    SceneSymbol* a = AddRect(*f.doc, 0, 0, 10, 10);
    SceneSymbol* b = AddRect(*f.doc, 40, 0, 10, 10);
    KDSymbolHelperGroup* group = f.Group({a, b}, true);
    // The press leaves the group's operation current. It is the release at the same point, with no
    // drag between, that moves the selection down to b, the group's second member, named A.1
    // because members count from 0.
    f.Press(EditorFixture::At(40, 0));
    EXPECT_EQ(f.OperationName(), "edit A");
    f.Release(EditorFixture::At(40, 0));
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"A.1"});
    EXPECT_EQ(f.OperationName(), "edit A.1");
    EXPECT_TRUE(f.log.Has("edit A.1 Update"));
    EXPECT_TRUE(f.log.Has("edit A deleted"));
    // IsSelected: the member is, the group itself is not when selected.
    EXPECT_TRUE(f.editor->IsSelected(b));
    KDNode* groupNode = f.Node(group);
    // The selection now holds the group's node alone. Its members count as selected through it, so
    // a caller that asks about the group itself gets false.
    f.editor->SetSelection(&groupNode, 1);
    EXPECT_FALSE(f.editor->IsSelected(group));
    EXPECT_TRUE(f.editor->IsSelected(a));
    EXPECT_TRUE(f.editor->IsSelected(b));
}

TEST(EditorRouting, AContextClickOnAMemberOfAMultipleSelectionKeepsIt)
{
    EditorFixture f;
    f.Rect(0, 0);
    f.Rect(30, 0);
    KDNode* nodes[2] = {f.Node(f.doc->pFirstChild), f.Node(f.doc->pLastChild)};
    f.editor->Select(nodes, 2, kKDSelectReplace);
    const Vec2<float> p = EditorFixture::At(30, 0);
    // The false result does not mean that no menu was shown; the menu at 230,150, which is scene
    // point 30,0, is recorded below.
    EXPECT_FALSE(f.editor->Popup(int(p.x), int(p.y)));
    EXPECT_EQ(f.Selection().size(), 2u);
    EXPECT_EQ(f.main.contextMenus, std::vector<std::string>{"230,150"});
    // On empty space the selection goes, and the menu still shows.
    f.editor->Popup(10, 10);
    EXPECT_TRUE(f.Selection().empty());
    EXPECT_EQ(f.main.contextMenus.size(), 2u);
    // On an unselected node: that node alone, with its operation.
    f.editor->Popup(int(p.x), int(p.y));
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"B"});
    EXPECT_EQ(f.OperationName(), "edit B");
}

TEST(EditorRouting, ADoubleClickOnAConnectorAsksForALabelOnlyWhereItTakesOne)
{
    struct Case {
        KDConnectorType type;
        bool label;
    };
    // One plain connector and three types that carry a fixed label of their own kind; a double
    // click offers a text for the plain one alone.
    for (const Case& c : {Case{kKDConnectorStraight, true}, Case{kKDConnectorStraightYes, false},
                          Case{kKDConnectorOrthogonalNo, false}, Case{kKDConnectorManualInformation, false}}) {
        SCOPED_TRACE(c.type);
        EditorFixture f;
        KDConnector* k = new KDConnector;
        f.doc->SetConnectorType(k, c.type);
        // The count is set before the points, so that points 0 and 1 exist when they are given
        // positions.
        f.doc->SetConnectorPointCount(k, 2);
        f.doc->SetConnectorPoint(k, 0, Vec2<float>(0, 0));
        f.doc->SetConnectorPoint(k, 1, Vec2<float>(60, 0));
        KDObject* o = k;
        f.doc->Append(&o, 1, nullptr);
        // Append changes the document directly. The editor's scene has to catch up before a click
        // can find the connector.
        f.editor->UpdateDocument();
        f.editor->HandleDoubleClick(EditorFixture::At(30, 0));
        if (c.label) {
            // The order matters: the connector is noted as the hot one before the text is created,
            // so the text has something to belong to.
            const std::vector<std::string> expected = {"setHotConnector", "createText 230,150 edit"};
            EXPECT_EQ(f.services, expected);
            EXPECT_EQ(f.editor->hotConnector, k);
        } else {
            EXPECT_TRUE(f.services.empty());
        }
    }
}

TEST(EditorRouting, ADoubleClickEditsTextOnlyOnAnEditableSelection)
{
    EditorFixture f;
    f.Rect(0, 0);
    f.Rect(30, 0)->bLocked = true;
    // A double click acts on the selection that is already there, so a plain click has to come
    // first.
    f.Click(EditorFixture::At(0, 0));
    f.editor->HandleDoubleClick(EditorFixture::At(0, 0));
    EXPECT_EQ(f.services, std::vector<std::string>{"editText A"});
    EXPECT_TRUE(f.log.Has("edit A DoubleClick"));
    f.Click(EditorFixture::At(30, 0));
    EXPECT_EQ(f.editor->lockState, kKDSelectionLocked);
    // The locked rectangle is selected but not editable, so no second text request is added to the
    // first.
    f.editor->HandleDoubleClick(EditorFixture::At(30, 0));
    EXPECT_EQ(f.services.size(), 1u);
}

TEST(EditorRouting, KeysAndCommandsWithoutAnOperationAreNotConsumed)
{
    EditorFixture f;
    EXPECT_FALSE(f.editor->Input(LKey('a', false)));
    EXPECT_FALSE(f.editor->HandleCommand(2000));
    KDNode* a = f.Node(f.Rect(0, 0));
    f.editor->Select(&a, 1, kKDSelectReplace);
    // Having an operation is not enough. The key counts as consumed when the operation answers
    // with a code such as Keep, which is what the next lines switch on.
    EXPECT_FALSE(f.editor->Input(LKey('a', false)));
    f.Operation()->onInput = kKDOperationKeep;
    f.Operation()->onCommand = kKDOperationKeep;
    EXPECT_TRUE(f.editor->Input(LKey('a', false)));
    EXPECT_TRUE(f.editor->HandleCommand(2000));
    EXPECT_TRUE(f.log.Has("edit A Command 2000"));
    // Hiding the main window closes the properties dialog first.
    const int closed = f.dialogClosed;
    f.editor->HandleCommand(103);
    EXPECT_EQ(f.dialogClosed, closed + 1);
}

TEST(EditorRouting, APressOnAHighlightedSiteStartsAConnectorUnlessAnAnchorOperationRuns)
{
    // An anchor operation needs the press for itself, so it keeps running; an edit figure
    // operation gives way to the new connector.
    struct Case {
        int runningType;  // -1: none
        bool connector;
    };
    for (const Case& c : {Case{-1, true}, Case{kKDOperationEditFigure, true}, Case{kKDOperationMoveAnchor, false},
                          Case{kKDOperationDeleteAnchor, false}}) {
        SCOPED_TRACE(c.runningType);
        EditorFixture f;
        f.main.defaultConnectorType = 3;
        if (c.runningType >= 0) f.editor->InstallOperation(new LoggingOperation(&f.log, "running", c.runningType), false);
        // Makes one site look hovered by filling the fields directly, without moving the pointer
        // over a symbol; closestSite is an index into hoverSites.
        f.editor->hoverSites.SetArrayCapacity(1);
        f.editor->hoverSites.size = 1;
        f.editor->closestSite = 0;
        f.Press(EditorFixture::At(0, 0));
        // 0xFFFFFFFF means no closest site. The highlight is cleared in all four cases, also when
        // no connector is started.
        EXPECT_EQ(f.editor->closestSite, 0xFFFFFFFFu);
        EXPECT_EQ(f.editor->hoverSites.size, 0u);
        EXPECT_FALSE(f.editor->siteHighlighting);
        EXPECT_EQ(f.services, c.connector ? std::vector<std::string>{"createConnector 3"} : std::vector<std::string>{});
        EXPECT_EQ(f.OperationName(), c.connector ? "connector" : "running");
        // The press goes on to whichever operation is current by now, the new connector or the one
        // that kept running.
        EXPECT_TRUE(f.log.Has(c.connector ? "connector BeginMove" : "running BeginMove"));
    }
}

TEST(EditorRouting, TheTextToolCreatesTextAtThePress)
{
    EditorFixture f;
    f.Rect(0, 0);
    f.editor->SetTool(kKDToolText);
    // The press lands on rectangle A, but with the text tool it creates a text there and does not
    // select A.
    f.Press(EditorFixture::At(0, 0));
    EXPECT_EQ(f.services, std::vector<std::string>{"createText 200,150 edit"});
    EXPECT_FALSE(f.editor->rubberBand);
    EXPECT_TRUE(f.Selection().empty());
}

TEST(EditorRouting, AutoScrollPansWhileTheDragStaysInTheEdgeBand)
{
    EditorFixture f;
    // This press falls on empty space and so starts a band, and it also arms the scrolling, which
    // lasts until the release.
    f.Press(EditorFixture::At(0, 0));
    ASSERT_TRUE(f.editor->autoScroll);
    // Near the top edge: the view shows more of what lies above.
    f.editor->Moving(Vec2<float>(200, 5));
    EXPECT_EQ(f.editor->scrollY, 1);
    EXPECT_EQ(f.editor->scrollX, 0);
    EXPECT_FALSE(f.editor->pointerOutside);
    // Without a window the tick is called here; the view has no timer.
    EXPECT_FALSE(f.editor->IsAutoScrollTimerRunning());
    const float cornerBefore = f.editor->bandCorner.y;
    f.editor->DragTimerMoving();
    // The pan is in scene units, so the step in pixels is divided by the zoom. The band's corner
    // is in view pixels and moves by the undivided step.
    EXPECT_FLOAT_EQ(f.View().panY, kKDAutoScrollStep / f.View().zoom);
    EXPECT_FLOAT_EQ(f.editor->bandCorner.y, cornerBefore - kKDAutoScrollStep);
    // Beyond the right edge.
    f.editor->Moving(Vec2<float>(410, 150));
    // The sign gives the direction of the pan: 1 towards the top edge above, -1 towards the right
    // edge here. At y 150 the pointer is far from the top and bottom, so y stays 0.
    EXPECT_EQ(f.editor->scrollX, -1);
    EXPECT_EQ(f.editor->scrollY, 0);
    EXPECT_TRUE(f.editor->pointerOutside);
    // Back in the middle nothing scrolls.
    f.editor->Moving(Vec2<float>(200, 150));
    EXPECT_FALSE(f.editor->IsDragTimerActive());
    const float panX = f.View().panX;
    // A tick that arrives after the pointer has left the edge must change nothing.
    f.editor->DragTimerMoving();
    EXPECT_EQ(f.View().panX, panX);
    f.Release(Vec2<float>(200, 150));
    EXPECT_FALSE(f.editor->autoScroll);
}

TEST(EditorRouting, CursorOutRestoresTheArrowAndSetsThePastePosition)
{
    EditorFixture f;
    f.editor->SetTool(kKDToolSymbol);
    f.editor->HandleCursorOut();
    EXPECT_EQ(f.View().cursorKind, kKDCursorArrow);
    EXPECT_EQ(f.View().cursorResource, -1);
    // With the pointer gone, the position becomes 200,150, the middle of the view. Once the
    // pointer moves inside again, its own position is used.
    EXPECT_EQ(f.main.lastPointerX, 200);
    EXPECT_EQ(f.main.lastPointerY, 150);
    f.editor->Moving(Vec2<float>(12, 34));
    EXPECT_EQ(f.main.lastPointerX, 12);
    EXPECT_EQ(f.main.lastPointerY, 34);
}

// --- Selection ---

// A chart symbol: a rectangle that says so.
class ChartSymbol : public SceneSymbol {
public:
    // A selection of several nodes with such a symbol among them gets the select-only operation,
    // even when nothing in it is locked.
    bool IsGraphSymbol() override { return true; }
};

TEST(EditorSelection, OneNodeGetsItsOperationAndTogglingItEmpties)
{
    EditorFixture f;
    KDNode* a = f.Node(f.Rect(0, 0));
    f.editor->Select(&a, 1, kKDSelectReplace);
    EXPECT_EQ(f.OperationName(), "edit A");
    EXPECT_TRUE(f.log.Has("edit A Update"));
    EXPECT_EQ(f.editor->lockState, kKDSelectionEditable);
    EXPECT_GT(f.dialogUpdated, 0);
    f.editor->Select(&a, 1, kKDSelectAdd);
    EXPECT_EQ(f.Selection().size(), 1u);
    // Both counts are read after the Add, so the differences below belong to the toggle alone.
    const int closed = f.dialogClosed, refreshes = f.main.controlRefreshes;
    f.editor->Select(&a, 1, kKDSelectToggle);
    EXPECT_TRUE(f.Selection().empty());
    EXPECT_EQ(f.editor->lockState, kKDSelectionNone);
    EXPECT_EQ(f.editor->operation, nullptr);
    EXPECT_EQ(f.dialogClosed, closed + 1);
    // The main window is not told of an empty selection.
    EXPECT_EQ(f.main.controlRefreshes, refreshes);
}

// Several nodes can be edited together just when all of them are unlocked and none is a chart; one
// exception makes the whole selection count as locked.
TEST(EditorSelection, SeveralNodesGetTheGroupOperationTheirLocksAndChartsAskFor)
{
    struct Case {
        const char* what;
        bool locked, nestedChart;
        const char* operation;
        int lockState;
    };
    const Case cases[] = {
        {"both unlocked", false, false, "edit group of 2", kKDSelectionEditable},
        {"one locked", true, false, "select group of 2", kKDSelectionLocked},
        {"a chart symbol in a group", false, true, "select group of 2", kKDSelectionLocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorFixture f;
        KDObject* second = f.Rect(0, 0);
        // The chart sits inside a group and its own node is selected, not the group's. It is
        // therefore looked up as a nested node, and the assertion below makes sure it was found.
        if (c.nestedChart) {
            ChartSymbol* chart = new ChartSymbol;
            chart->vHalfSize = Vec2<float>(5, 5);
            chart->pFillBrush = new KDSolidBrush;
            KDObject* o = chart;
            f.doc->Append(&o, 1, nullptr);
            f.Group({chart});
            second = chart;
        } else {
            second = f.Rect(30, 0);
            second->bLocked = c.locked;
        }
        f.editor->UpdateDocument();
        KDNode* nodes[2] = {f.Node(f.doc->pFirstChild), f.Node(second)};
        ASSERT_NE(nodes[1], nullptr);
        f.editor->Select(nodes, 2, kKDSelectReplace);
        EXPECT_EQ(f.OperationName(), c.operation);
        EXPECT_EQ(f.editor->lockState, c.lockState);
        EXPECT_TRUE(f.log.Has(std::string(c.operation) + " Update"));
    }
}

TEST(EditorSelection, SelectAllTakesTheUnlockedOrElseEverything)
{
    EditorFixture f;
    // An empty document must give an empty selection and no failure.
    f.editor->SelectAll();
    EXPECT_TRUE(f.Selection().empty());
    f.Rect(0, 0)->bLocked = true;
    f.Rect(30, 0)->bLocked = true;
    f.editor->SelectAll();
    const std::vector<std::string> both = {"B", "A"};
    EXPECT_EQ(f.Selection(), both);
    EXPECT_EQ(f.OperationName(), "select group of 2");
    // One unlocked rectangle is enough to leave the two locked ones out, and as a single node it
    // gets its own edit operation.
    f.Rect(60, 0);
    f.editor->SelectAll();
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"C"});
    EXPECT_EQ(f.OperationName(), "edit C");
}

TEST(EditorSelection, SetAndClearSelectionTouchNoOperation)
{
    EditorFixture f;
    KDObject* objects[2] = {f.Rect(0, 0), f.Rect(30, 0)};
    objects[1]->bLocked = true;
    f.editor->SetSelection(objects, 2);
    // One locked object among two is enough to make the whole selection locked.
    EXPECT_EQ(f.editor->lockState, kKDSelectionLocked);
    EXPECT_EQ(f.editor->operation, nullptr);
    LSizedArray<KDObject*> fetched;
    f.editor->FetchSelection(fetched);
    ASSERT_EQ(fetched.size, 2u);
    EXPECT_EQ(fetched[0], objects[0]);
    f.editor->ClearSelection();
    // Clearing remembers the first object of the old selection.
    EXPECT_EQ(f.editor->lastSelected, objects[0]);
    EXPECT_EQ(f.editor->lockState, kKDSelectionNone);
    // The cast picks the overload that takes objects, since a bare null would fit the one for
    // nodes as well. An empty list set this way reads as editable, whereas ClearSelection leaves
    // the state at none.
    f.editor->SetSelection(static_cast<KDObject**>(nullptr), 0);
    EXPECT_EQ(f.editor->lockState, kKDSelectionEditable);
}

TEST(EditorSelection, ObjectListsOfTheSelection)
{
    EditorFixture f;
    KDObject* a = f.Rect(0, 0);
    SceneSymbol *m1 = nullptr, *m2 = nullptr;
    KDSymbolHelperGroup* group = f.GroupOfTwo(40, 0, &m1, &m2);
    KDObject* c = f.Rect(100, 0);
    c->bLocked = true;
    // Given front to back on purpose, so the lists below show that they follow the document's
    // order and not the selection's.
    KDObject* selected[3] = {c, group, a};
    f.editor->SetSelection(selected, 3);

    LSizedArray<KDObject*> out;
    // The group's place is taken by its two members, which makes four entries from three selected
    // objects.
    GetSelectedObjectsNested(f.editor.get(), out);
    ASSERT_EQ(out.size, 4u);
    EXPECT_EQ(out[1], m1);
    EXPECT_EQ(out[2], m2);
    GetSelectedObjectsAll(f.editor.get(), out);
    EXPECT_EQ(out.size, 4u);
    // Here the group counts as one entry. The result runs a, group, c, the reverse of the order in
    // which they were selected.
    GetSelectedFirstLevelObjects(f.editor.get(), out);
    ASSERT_EQ(out.size, 3u);
    EXPECT_EQ(out[0], a);  // back to front
    EXPECT_EQ(out[2], c);
    GetSelectedFirstLevelUnlockedObjects(f.editor.get(), out);
    ASSERT_EQ(out.size, 2u);
    EXPECT_EQ(out[1], group);
    // With nothing qualifying the list is left as it was.
    f.editor->SetSelection(&c, 1);
    // The size of 2 is left over from the call before, so a caller that needs to notice an empty
    // result has to clear the list first.
    GetSelectedFirstLevelUnlockedObjects(f.editor.get(), out);
    EXPECT_EQ(out.size, 2u);
    f.editor->GetAllObjects(out);
    ASSERT_EQ(out.size, 3u);
    EXPECT_EQ(out[0], a);
}

// --- Structural edits ---

struct EditCase {
    // One structural edit: edit runs it on the selected top-level objects, and commandsAdded tells
    // how many undos take it back.
    const char* what;
    std::vector<int> selected;  // top-level indexes
    void (*edit)(KDEditor&);
    const char* command;
    int commandsAdded;
};

TEST(EditorEdits, EachEditPushesItsCommandAndUndoesToTheSavedBytes)
{
    // Ungrouping pushes one command per group, so two groups need two undos, while the other edits
    // put all their objects into one command.
    const EditCase cases[] = {
        {"group", {0, 2}, [](KDEditor& e) { e.GroupSelected(); }, "Group Objects", 1},
        {"ungroup two groups", {3, 4}, [](KDEditor& e) { e.UngroupSelected(); }, "Ungroup Objects", 2},
        {"lock", {0, 1}, [](KDEditor& e) { e.LockSelected(true); }, "Lock Objects", 1},
        {"unlock", {5}, [](KDEditor& e) { e.LockSelected(false); }, "Unlock Objects", 1},
        {"to front", {0, 1}, [](KDEditor& e) { e.ToFront(); }, "Bring To Front", 1},
        {"to back", {2, 4}, [](KDEditor& e) { e.ToBack(); }, "Sent To Back", 1},
        {"delete", {1, 3}, [](KDEditor& e) { e.Delete(); }, "Delete Object", 1},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        EditorFixture f;
        // A B C, two groups of two, and a locked F.
        KDObject* tops[6];
        tops[0] = f.Rect(0, 0);
        tops[1] = f.Rect(30, 0);
        tops[2] = f.Rect(60, 0);
        for (int k = 3; k < 5; ++k) tops[k] = f.GroupOfTwo(100.0f * float(k), 50);
        tops[5] = f.Rect(0, 80);
        tops[5]->bLocked = true;
        f.editor->UpdateDocument();
        std::vector<KDObject*> chosen;
        for (int i : c.selected) chosen.push_back(tops[i]);
        // Select and not SetSelection, so the edits also run with a live operation in place, as
        // they do in use.
        f.editor->Select(chosen.data(), unsigned(chosen.size()), kKDSelectReplace);
        const std::string before = CommandBytes(*f.doc);
        c.edit(*f.editor);
        ASSERT_EQ(f.editor->commands.nCount, unsigned(c.commandsAdded));
        for (uint32_t i = 0; i < f.editor->commands.nCount; ++i)
            EXPECT_STREQ(f.editor->commands.ppCommands[i]->GetName(), c.command);
        const std::string after = CommandBytes(*f.doc);
        // An edit that changed nothing would pass all the undo checks below, so a real difference
        // is required first.
        EXPECT_FALSE(after == before);
        for (int i = 0; i < c.commandsAdded; ++i) f.editor->Undo();
        EXPECT_TRUE(CommandBytes(*f.doc) == before);
        for (int i = 0; i < c.commandsAdded; ++i) f.editor->Redo();
        EXPECT_TRUE(CommandBytes(*f.doc) == after);
        // The second round of undo shows that a redo leaves the commands able to be undone again,
        // and not just once.
        for (int i = 0; i < c.commandsAdded; ++i) f.editor->Undo();
        EXPECT_TRUE(CommandBytes(*f.doc) == before);
    }
}

TEST(EditorEdits, GroupingLeavesTheNewGroupUnselectedAtTheFront)
{
    EditorFixture f;
    KDObject* objects[3] = {f.Rect(0, 0), f.Rect(30, 0), f.Rect(60, 0)};
    // Chosen front first, so the check on the children shows that the group keeps the document's
    // order: the object at 0 stays behind the one at 60.
    KDObject* chosen[2] = {objects[2], objects[0]};
    f.editor->Select(chosen, 2, kKDSelectReplace);
    f.editor->GroupSelected();
    EXPECT_TRUE(f.Selection().empty());
    ASSERT_EQ(f.doc->pLastChild->GetObjectType(), kKDObjectTypeGroup);
    EXPECT_EQ(f.doc->pLastChild->pFirstChild, objects[0]);  // back to front kept
    EXPECT_EQ(f.doc->pLastChild->pLastChild, objects[2]);
    EXPECT_TRUE(f.log.Has("edit group of 2 Cancel"));
    // One node is not enough.
    KDObject* one = objects[1];
    f.editor->Select(&one, 1, kKDSelectReplace);
    f.editor->GroupSelected();
    // The count is still the 1 from the first grouping, so the attempt with a single node recorded
    // nothing.
    EXPECT_EQ(f.editor->commands.nCount, 1u);
}

TEST(EditorEdits, LockingALockedSelectionRecordsAnEmptyCommandAndRebuildsTheOperation)
{
    EditorFixture f;
    KDObject* a = f.Rect(0, 0);
    a->bLocked = true;
    f.editor->Select(&a, 1, kKDSelectReplace);
    EXPECT_EQ(f.OperationName(), "select A");
    const std::string before = CommandBytes(*f.doc);
    f.editor->LockSelected(true);
    ASSERT_EQ(f.editor->commands.nCount, 1u);
    EXPECT_STREQ(f.editor->commands.ppCommands[0]->GetName(), "Lock Objects");
    // The command lists the objects whose lock changes. A was locked already, so the list is empty
    // and undoing it has nothing to restore.
    EXPECT_EQ(static_cast<LockCommand*>(f.editor->commands.ppCommands[0])->arObjects.size, 0u);
    EXPECT_TRUE(CommandBytes(*f.doc) == before);
    f.editor->LockSelected(false);
    EXPECT_FALSE(a->bLocked);
    // The lock decides which operation a node gets, so unlocking must replace the select-only
    // operation with an edit one at once.
    EXPECT_EQ(f.OperationName(), "edit A");
    EXPECT_EQ(f.editor->lockState, kKDSelectionEditable);
}

// In both refusals the user gets a message and the selection stays, so the objects can be unlocked
// or ungrouped without being selected again.
TEST(EditorEdits, DeleteRefusesLockedAndGroupedObjectsAndChangesNothing)
{
    struct Case {
        const char* what;
        bool lockFirst;
        bool memberOnly;
        const char* message;
    };
    const Case cases[] = {
        {"a locked object", true, false, "Unable to delete locked object(s). Unlock object(s) first"},
        {"only a member of a group", false, true, "Unable to delete grouped object. Ungroup object first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorFixture f;
        KDObject* a = f.Rect(0, 0);
        SceneSymbol* m1 = nullptr;
        f.GroupOfTwo(40, 0, &m1);
        a->bLocked = c.lockFirst;
        f.editor->UpdateDocument();
        KDNode* node = c.memberOnly ? f.Node(m1) : f.Node(a);
        f.editor->SetSelection(&node, 1);
        const std::string before = CommandBytes(*f.doc);
        f.editor->Delete();
        EXPECT_EQ(f.main.infoBar, std::vector<std::string>{c.message});
        // The status bar is hidden once when the message is shown.
        EXPECT_EQ(f.main.statusBarHidden, 1);
        EXPECT_TRUE(CommandBytes(*f.doc) == before);
        EXPECT_EQ(f.editor->selection.size, 1u);
        EXPECT_EQ(f.editor->commands.nCount, 0u);
    }
}

TEST(EditorEdits, DeleteTakesOnlyTopLevelObjectsAndAsksATextOperationFirst)
{
    EditorFixture f;
    KDObject* a = f.Rect(0, 0);
    SceneSymbol* m1 = nullptr;
    KDSymbolHelperGroup* group = f.GroupOfTwo(40, 0, &m1);
    KDNode* nodes[2] = {f.Node(m1), f.Node(a)};
    f.editor->SetSelection(nodes, 2);
    // A text edit takes the command for its own characters.
    LoggingOperation* text = new LoggingOperation(&f.log, "text", kKDOperationOther);
    text->capturing = true;
    text->onCommand = kKDOperationKeep;
    f.editor->InstallOperation(text, false);
    // Delete first offers its command, 1104, to an operation that is capturing. Keep means it was
    // used there, so no object is removed.
    f.editor->Delete();
    EXPECT_TRUE(f.log.Has("text Command 1104"));
    EXPECT_EQ(f.editor->commands.nCount, 0u);
    // Once the text operation declines, Delete cancels it and goes on to the objects.
    text->onCommand = kKDOperationNotHandled;
    f.editor->Delete();
    EXPECT_TRUE(f.log.Has("text Cancel"));
    EXPECT_EQ(a->pParent, nullptr);
    // The member stays in its group without a refusal, because the selection also held a top-level
    // object that could go.
    EXPECT_EQ(m1->pParent, group);
    EXPECT_TRUE(f.Selection().empty());
}

TEST(EditorEdits, ADeletedYesConnectorTakesItsLabelWithTheVariantOn)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        // The variant is set before the fixture is built and outlives it, so it holds for the
        // delete as well as the undo.
        VgdVariantRecord variant(on ? "VELLUMGRAPHMoveconnectortextv2on" : "VELLUMGRAPHMoveconnectortextv2off");
        {
            EditorFixture f;
            KDConnector* k = new KDConnector;
            f.doc->SetConnectorType(k, kKDConnectorStraightYes);
            f.doc->SetConnectorPointCount(k, 2);
            f.doc->SetConnectorPoint(k, 1, Vec2<float>(60, 0));
            KDObject* o = k;
            f.doc->Append(&o, 1, nullptr);
            KDTextSymbol* label = new KDTextSymbol;
            label->vPosition = Vec2<float>(30, -5);
            KDObject* t = label;
            f.doc->Append(&t, 1, nullptr);
            f.doc->AttachText(k, label, 2);
            f.editor->UpdateDocument();
            KDNode* node = f.Node(k);
            f.editor->SetSelection(&node, 1);
            f.editor->Delete();
            EXPECT_EQ(k->pParent, nullptr);
            // With the variant on the label leaves the document together with its connector; with
            // it off the label stays behind as a text of its own.
            EXPECT_EQ(label->pParent == nullptr, on);
            // A single undo has to bring both back, so the removal of the label belongs to the
            // same command as that of the connector.
            f.editor->Undo();
            EXPECT_EQ(k->pParent, f.doc);
            EXPECT_EQ(label->pParent, f.doc);
        }
    }
}

TEST(EditorEdits, FrontAndBackSkipLockedAndNestedObjects)
{
    EditorFixture f;
    KDObject* a = f.Rect(0, 0);
    KDObject* b = f.Rect(30, 0);
    b->bLocked = true;
    KDObject* chosen[2] = {a, b};
    f.editor->SetSelection(chosen, 2);
    f.editor->ToFront();
    // The last child is the front. The order a, b becomes b, a: just the unlocked a moves, past
    // the locked b.
    EXPECT_EQ(f.doc->pLastChild, a);
    EXPECT_STREQ(f.editor->commands.ppCommands[0]->GetName(), "Bring To Front");
    f.editor->SetSelection(&b, 1);
    f.editor->ToBack();
    // With nothing but a locked object selected no command is recorded, unlike locking, which
    // records an empty one.
    EXPECT_EQ(f.editor->commands.nCount, 1u);
}

}  // namespace
