// The main window with one blank document and helpers for the edit commands' tests: shapes by
// their box, selections, the paste point at a document point, and an empty shared clipboard.
#pragma once

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "../../llib/gtk/tests/clipboard_tools.h"
#include "../../llib/gtk/tests/keys_testing.h"
#include "connector.h"
#include "documentmanager.h"
#include "documentview.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gtk/clipboard.h"
#include "llib/gui/richtextarea.h"
#include "symbol.h"
#include "symbollib.h"
#include "command.h"
#include "uitest.h"

class EditTest : public MainDialogTest {
protected:
    // A started window with a blank document; variants as Start takes them.
    MainDialog* StartWithDocument(std::initializer_list<const char*> variantsOn = {})
    {
        MainDialog* w = Start(variantsOn);
        if (!w) return nullptr;
        w->CmNewBlank();
        EXPECT_NE(w->currentDocumentWindow, nullptr);
        w->gridDistance = 3.5277777f;
        w->autoConnect = false;
        w->autoFitText = false;
        return w;
    }
    KDEditor& Editor() const { return window->currentDocumentWindow->editor; }
    KDDocumentManager& Doc() const { return *Editor().document; }

    // A rectangle of the first catalogue, centred at (x, y), w x h millimetres.
    KDSymbol* AddShape(float x, float y, float w, float h, const char* text = nullptr)
    {
        KDSymbol* s = KDSymbolLibrary::GetFactory(1, 0)->CreateSymbol();
        s->vPosition = Vec2<float>(x, y);
        s->SetHalfSize(Vec2<float>(w / 2, h / 2));
        if (text) {
            s->pText = new LRichTextArea;
            s->pText->AlterText(0, 0, text);
        }
        KDObject* o = s;
        Doc().Append(&o, 1, nullptr);
        Editor().UpdateDocument();
        return s;
    }
    void Select(std::initializer_list<KDObject*> objects)
    {
        std::vector<KDObject*> list(objects);
        Editor().SetSelection(list.data(), unsigned(list.size()));
        window->EnableControls();
    }
    // The paste point (and the context point) on a document point.
    void PointAt(const Vec2<float>& p)
    {
        KDDocumentView* view = Editor().view;
        int x = 0, y = 0;
        view->pWindow->_GetControlAbsoluteScreenPositionPixels(view->GetPaintView(), x, y);
        const Vec2<float> v = view->GetViewTransform().Transform(p);
        window->lastPointerX = x + int(std::lround(v.x));
        window->lastPointerY = y + int(std::lround(v.y));
        window->contextMenuX = window->lastPointerX;
        window->contextMenuY = window->lastPointerY;
    }
    // The document point the paste point stands for (pixel-rounded as the window sees it).
    Vec2<float> PastePointInDocument()
    {
        KDDocumentView* view = Editor().view;
        int x = 0, y = 0;
        view->pWindow->_GetControlAbsoluteScreenPositionPixels(view->GetPaintView(), x, y);
        return view->GetViewTransform().InverseTransform(
            Vec2<float>(float(window->lastPointerX - x), float(window->lastPointerY - y)));
    }
    std::vector<KDObject*> TopLevel() const
    {
        std::vector<KDObject*> out;
        for (KDObject* o = Doc().pFirstChild; o; o = o->pNextSibling) out.push_back(o);
        return out;
    }
    static const char* TextOf(const KDObject* o)
    {
        return o && o->pText ? o->pText->text.text.GetBuffer() : nullptr;
    }
};

// Nobody owns the clipboard at the end of a case; the lock serialises cases on one display.
struct EditClipboardCase {
    VGTestClipboardLock lock;
    EditClipboardCase() { Empty(); }
    ~EditClipboardCase() { Empty(); }
    static void Empty()
    {
        if (!gdk_display_get_default()) return;
        LClipboard copy;
        copy.StartCopyOperation();
        LClipboardRenderText("x");
        gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
        VGTestClipboardRoundTrip();
    }
};

// The name of the command Undo takes back next; "" when none.
inline const char* LastCommandName(KDEditor& editor)
{
    const KDCommandStack& s = editor.commands;
    return s.nCurrent >= 0 ? s.ppCommands[s.nCurrent]->GetName() : "";
}

// A case that uses the clipboard: run in the program's private display, where no other test
// program copies in between, with the lock for the case and a started window w.
#define VG_EDIT_REQUIRE_CLIPBOARD(w)                                                   \
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();               \
    EditClipboardCase clipboardCase;                                                   \
    if (!clipboardCase.lock.locked()) GTEST_SKIP() << "the clipboard lock is held";   \
    ASSERT_NE(w, nullptr)
