// Shared parts of the editor tests: a main window that records what the editor asks of it, an
// operation that logs its calls and can end itself from inside a handler, the editor's services
// replaced by recorders, and an editor over a fixed-size test view.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brush.h"
#include "editor.h"
#include "scenetest.h"
#include "symbol_helper.h"

// Records the editor's calls on the main window. Hints show only with a native window.
class RecordingMainWindow : public FakeMainWindow {
public:
    RecordingMainWindow() { nativeWindow = this; }
    void ShowHints(const char* text) override { hints.push_back(text); }
    void ShowInfoBar(const char* text) override { infoBar.push_back(text); }
    void HideNewStatusBar() override { ++statusBarHidden; }
    void EnableControls() override
    {
        ++controlRefreshes;
        if (onEnableControls) onEnableControls();
    }
    void CloseModeless() override { ++modelessClosed; }
    void RepaintRulers() override { ++rulerRepaints; }
    void ShowContextMenu(int x, int y) override { contextMenus.push_back(std::to_string(x) + "," + std::to_string(y)); }
    void ShowGuideContextMenu() override { ++guideMenus; }

    std::vector<std::string> hints, infoBar, contextMenus;
    // Runs inside EnableControls: what a nested event loop could deliver there.
    std::function<void()> onEnableControls;
    int statusBarHidden = 0, controlRefreshes = 0, modelessClosed = 0, rulerRepaints = 0, guideMenus = 0;
};

// What happened to the operations of one test, in order; outlives them.
struct OperationLog {
    std::vector<std::string> calls;
    int alive = 0;
    int made = 0;  // operations made so far; each one's serial
    bool Has(const std::string& c) const
    {
        for (const std::string& s : calls)
            if (s == c) return true;
        return false;
    }
    size_t IndexOf(const std::string& c) const
    {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == c) return i;
        return size_t(-1);
    }
};

// An operation whose handlers return the codes it is given and log their calls, named after
// the node it edits.
class LoggingOperation : public KDOperation {
public:
    LoggingOperation(OperationLog* log_, std::string name_, int type_ = kKDOperationEditFigure)
        : log(log_), name(std::move(name_)), type(type_), serial(++log_->made)
    {
        ++log->alive;
    }
    ~LoggingOperation() override
    {
        --log->alive;
        log->calls.push_back(name + " deleted");
    }
    KDOperationState BeginMove(KDEditor*, const Vec2<float>&) override { return Log("BeginMove", onBeginMove); }
    KDOperationState Moving(KDEditor*, const Vec2<float>&) override { return Log("Moving", onMoving); }
    KDOperationState EndMove(KDEditor*) override { return Log("EndMove", onEndMove); }
    KDOperationState HandleEvPopup(KDEditor*, const Vec2<float>&) override { return Log("Popup", onPopup); }
    KDOperationState Input(KDEditor*, LKey) override { return Log("Input", onInput); }
    KDOperationState HandleCommand(KDEditor*, int id) override
    {
        return Log(("Command " + std::to_string(id)).c_str(), onCommand);
    }
    KDOperationState HandleDoubleClick() override { return Log("DoubleClick", onDoubleClick); }
    void Cancel(KDEditor*) override { Log("Cancel", 0); }
    void Finish(KDEditor*) override { Log("Finish", 0); }
    void Terminate(KDEditor*) override { Log("Terminate", 0); }
    void Update(KDEditor*) override { Log("Update", 0); }
    bool IsCapturingKeys() const override { return capturing; }
    int GetOperationType() const override { return type; }

    KDOperationState Log(const char* what, int state)
    {
        log->calls.push_back(name + " " + what);
        return KDOperationState(state);
    }

    OperationLog* log;  // not owned
    std::string name;
    int type;
    // Tells this operation from a later one, which may be given the same address.
    int serial;
    bool capturing = false;
    int onBeginMove = kKDOperationNotHandled, onMoving = kKDOperationNotHandled, onEndMove = kKDOperationNotHandled;
    int onPopup = kKDOperationNotHandled, onInput = kKDOperationNotHandled, onCommand = kKDOperationNotHandled;
    int onDoubleClick = kKDOperationFinish;
};

// An editor over a 400 x 300 test view (or a plain view, to be shown in a window) whose figures get logging operations named by the
// object's position in the document ("A", "B", ...) and whose services are recorders. Document
// point (0, 0) is at view point (200, 150).
class EditorFixture {
public:
    explicit EditorFixture(bool testView = true)
        : savedServices(gKDEditorServices), savedFigures(gKDFigureOperationFactory)
    {
        current = this;
        // The edits' own font window, as plain as the main window's tests left it.
        savedFontPage = gKDMakeFontPage;
        gKDMakeFontPage = nullptr;
        gKDFigureOperationFactory.editFigure = [](KDNode* n, unsigned) -> KDOperation* {
            return current->MakeOperation(n, kKDOperationEditFigure);
        };
        gKDFigureOperationFactory.selectFigure = [](KDNode* n) -> KDOperation* {
            return current->MakeOperation(n, kKDOperationSelectFigure);
        };
        gKDEditorServices = KDEditorServices();
        gKDEditorServices.selectGroup = [](KDEditor*, KDNode**, unsigned n) -> KDOperation* {
            return new LoggingOperation(&current->log, "select group of " + std::to_string(n), kKDOperationOther);
        };
        gKDEditorServices.editGroup = [](KDEditor*, KDNode**, unsigned n) -> KDOperation* {
            return new LoggingOperation(&current->log, "edit group of " + std::to_string(n), kKDOperationEditGroup);
        };
        gKDEditorServices.createConnector = [](KDEditor*, int type) -> KDOperation* {
            current->services.push_back("createConnector " + std::to_string(type));
            return new LoggingOperation(&current->log, "connector", kKDOperationOther);
        };
        gKDEditorServices.createText = [](KDEditor*, const Vec2<float>& p, bool edit) {
            current->services.push_back("createText " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) +
                                        (edit ? " edit" : ""));
        };
        gKDEditorServices.editText = [](KDEditor*, KDNode* n) { current->services.push_back("editText " + current->Name(n)); };
        gKDEditorServices.destroyPropertiesDialog = [](KDEditor*) { ++current->dialogClosed; };
        gKDEditorServices.updatePropertiesDialog = [](KDEditor*) { ++current->dialogUpdated; };
        gKDEditorServices.setHotConnector = [](KDEditor*, KDConnector*, const Vec2<float>&) {
            current->services.push_back("setHotConnector");
        };
        KDEditorViewFactory makeTestView = [](KDDocumentManager* d, KDEditor* e) -> KDDocumentView* {
            return new TestView(d, e);
        };
        editor.reset(new KDEditor(&main, nullptr, testView ? makeTestView : nullptr));
        doc = editor->document;
    }
    ~EditorFixture()
    {
        editor.reset();
        gKDEditorServices = savedServices;
        gKDFigureOperationFactory = savedFigures;
        gKDMakeFontPage = savedFontPage;
        current = nullptr;
    }

    TestView& View() { return *static_cast<TestView*>(editor->view); }
    // A filled rectangle at document (x, y), shown in the scene.
    SceneSymbol* Rect(float x, float y, float w = 10, float h = 10, KDObject* parent = nullptr)
    {
        SceneSymbol* s = AddRect(*doc, x, y, w, h, parent);
        editor->UpdateDocument();
        return s;
    }
    // A group of the given top-level objects, appended at the front (filled: hit on its whole
    // frame), shown in the scene.
    KDSymbolHelperGroup* Group(std::vector<KDObject*> members, bool filled = false)
    {
        KDSymbolHelperGroup* group = new KDSymbolHelperGroup;
        doc->ChangeParent(members.data(), unsigned(members.size()), group, nullptr);
        group->Init();
        if (filled) group->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0xFF00));
        KDObject* g = group;
        doc->Append(&g, 1, nullptr);
        editor->UpdateDocument();
        return group;
    }
    // A group of two small rectangles at document (x, y) and (x + 20, y).
    KDSymbolHelperGroup* GroupOfTwo(float x, float y, SceneSymbol** first = nullptr, SceneSymbol** second = nullptr)
    {
        SceneSymbol* m1 = AddRect(*doc, x, y, 5, 5);
        SceneSymbol* m2 = AddRect(*doc, x + 20, y, 5, 5);
        if (first) *first = m1;
        if (second) *second = m2;
        return Group({m1, m2});
    }
    KDNode* Node(const KDObject* o) { return NodeOf(View().root, o); }
    // The view point of a document point.
    static Vec2<float> At(float x, float y) { return Vec2<float>(x + 200, y + 150); }
    // The top-level position letter of the node's object, or its parents' letter and a digit.
    std::string Name(const KDNode* n) const
    {
        if (!n || !n->object || !n->object->pParent) return "?";
        std::string prefix = n->object->pParent == doc ? "" : Name(ParentNodeOf(n->object)) + ".";
        return prefix + (n->object->pParent == doc ? std::string(1, char('A' + n->object->nSiblingIndex))
                                                   : std::to_string(n->object->nSiblingIndex));
    }
    std::vector<std::string> Selection() const
    {
        std::vector<std::string> out;
        for (uint64_t i = 0; i < editor->selection.size; ++i) out.push_back(Name(editor->selection[i]));
        return out;
    }
    std::string OperationName() const
    {
        return editor->operation ? static_cast<LoggingOperation*>(editor->operation)->name : "none";
    }
    LoggingOperation* Operation() const { return static_cast<LoggingOperation*>(editor->operation); }
    void Press(const Vec2<float>& p, unsigned modifiers = 0)
    {
        View().heldModifiers = modifiers;
        editor->BeginMove(p);
    }
    void Release(const Vec2<float>& p, unsigned modifiers = 0)
    {
        View().heldModifiers = modifiers;
        editor->EndMove(p);
        View().heldModifiers = 0;
    }
    // Press, one move and release.
    void Drag(const Vec2<float>& from, const Vec2<float>& to, unsigned modifiers = 0)
    {
        Press(from, modifiers);
        editor->Moving(to);
        Release(to, modifiers);
    }
    void Click(const Vec2<float>& p, unsigned modifiers = 0)
    {
        Press(p, modifiers);
        Release(p, modifiers);
    }

    RecordingMainWindow main;
    OperationLog log;
    std::vector<std::string> services;
    int dialogClosed = 0, dialogUpdated = 0;
    std::unique_ptr<KDEditor> editor;
    KDDocumentManager* doc = nullptr;  // the editor's

private:
    KDOperation* MakeOperation(KDNode* n, int type)
    {
        return new LoggingOperation(&log, (type == kKDOperationSelectFigure ? "select " : "edit ") + Name(n), type);
    }
    const KDNode* ParentNodeOf(const KDObject* o) const { return NodeOf(editor->view->root, o->pParent); }

    KDEditorServices savedServices;
    KDFigureOperationFactory savedFigures;
    KDFontPage* (*savedFontPage)(KDEditor*) = nullptr;
    static inline EditorFixture* current = nullptr;
};
