// Wizards: pages shown one at a time under a title and a subtitle, with Back, Next, Finish,
// Cancel and Help.
#include "llib/gtk/wizard.h"

#include <cstring>

#include "pagedtabview.h"
#include "windowimpl.h"

// Runs a sequence of pages inside a notebook that is placed in a dialog window. AddPage records
// each page in pPages and binds it to its notebook item; it has to come before Open, which sizes
// the window from the largest page, and before InitDialog, which derives the buttons of the first
// and last page. Commands reach Next, Back or Finish, which consult the current page and select
// another or close. Each selection passes through two notebook handlers: OnSwitchPage prepares
// buttons and page view while the old page is still current, and OnSwitchedPage activates the new
// one.
static const char* const kLWizardPageKey = "LWizardPage";

// Measures round by adding a half and truncating.
static int LWizardRound(double v)
{
    // Correct for zero and positive measures: 15.98 gives 16. The cast truncates towards zero, so
    // a negative value can come out too high: -1.2 gives 0.
    return int(v + 0.5);
}

static int LWizardMax(int a, int b)
{
    return a > b ? a : b;
}

// --- Tab items ---

// The notebook holds an item; the item holds a holder carrying the item binding; title,
// subtitle and page view lie in the holder.
static GtkWidget* LWizardItemHolder(GtkWidget* item)
{
    // The list is a fresh copy that has to be freed, while the widgets in it are borrowed. A null
    // or empty item gives a null holder, which callers must check.
    GList* children = item ? gtk_container_get_children(GTK_CONTAINER(item)) : nullptr;
    GtkWidget* holder = children ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
    return holder;
}

static GtkWidget* LWizardLabelNew(bool bold)
{
    GtkWidget* label = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    // An over-long title or subtitle is cut with an ellipsis at its end instead of demanding more
    // width than the page has.
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    PangoAttrList* attributes = pango_attr_list_new();
    if (bold)
        pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    else
        pango_attr_list_insert(attributes, pango_attr_scale_new(PANGO_SCALE_SMALL));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    // The label took its own reference to the list, so the one made here is released.
    pango_attr_list_unref(attributes);
    return label;
}

static void LWizardSetLabel(GtkWidget* label, const char* text)
{
    // GTK labels accept UTF-8 only, so null or badly encoded text shows as an empty label.
    if (label) gtk_label_set_text(GTK_LABEL(label), text && g_utf8_validate(text, -1, nullptr) ? text : "");
}

// --- LWizardPage ---

LWizardPage::LWizardPage() {}

// A page may die before or after its wizard. When the wizard goes first, its destructor clears
// pWizard, so the pointer is not followed here into a freed object.
LWizardPage::~LWizardPage()
{
    delete pLayout;
    pLayout = nullptr;
    if (pWizard && pWizard->pPages) g_ptr_array_remove(pWizard->pPages, this);
    if (hViewItem) {
        // The binding goes first, so that a notebook item which stays behind yields a null page
        // instead of a dangling pointer. The switch handlers and GetCurrentWizardPage test for
        // that null.
        LAssociatedData::setData(0, hViewItem, kLWizardPageKey);
        // An item that still has a parent is left to that parent's own reference; a loose one is
        // destroyed here. Either way the reference taken in AddPage is then given up.
        if (!gtk_widget_get_parent(hViewItem)) gtk_widget_destroy(hViewItem);
        g_object_unref(hViewItem);
        hViewItem = nullptr;
    }
}

void LWizardPage::GetClientRect(RECT& rect) const
{
    rect = RECT();
    rect.right = GetClientAreaWidth();
    rect.bottom = GetClientAreaHeight();
}

void LWizardPage::Close()
{
    // Posts the cancel command rather than closing directly; the overload with a code calls the
    // wizard's Close at once.
    if (pWizard && pWizard->IsWindowValid()) pWizard->PostCommand(kCmdCancel);
}

void LWizardPage::Close(int code)
{
    if (pWizard && pWizard->IsWindowValid()) pWizard->Close(code);
}

void LWizardPage::CmHelp()
{
    LMacWindow::CmHelp();
}

void LWizardPage::SetLayout(const LDialog::OpenGenData& layout)
{
    // The page keeps its own copy, freed in the destructor; a second call overwrites it. It has to
    // be set before the page is first shown, because InitWizardPage builds the view once.
    if (!pLayout) pLayout = new LDialog::OpenGenData;
    *pLayout = layout;
}

void LWizardPage::InitCocoaWizardPage()
{
    if (!pWizard) return;
    // A stored layout takes precedence over the pixel size computed in AddPage.
    if (pLayout)
        Init(*pWizard, *pLayout);
    else
        Init(*pWizard, nPageWidthPixels, nPageHeightPixels);
}

// Guards the page's button calls: before AddPage, after the wizard is gone or while it has no
// valid window they do nothing.
static bool LWizardReady(LWizard* wizard)
{
    return wizard && wizard->IsWindowValid();
}

void LWizardPage::ShowAndEnableCancelButton(bool show)
{
    if (!LWizardReady(pWizard)) return;
    pWizard->ShowControl(kCmdCancel, show);
    LMacWindow::EnableControl(LMacWindow::GetControlHandle(pWizard->hView, kCmdCancel), show);
    pWizard->LayoutButtons(0, 0, pWizard->nClientWidth, pWizard->nClientHeight);
}

void LWizardPage::ShowNextButton(bool show)
{
    if (!LWizardReady(pWizard)) return;
    pWizard->ShowControl(kCmdOk, show);
    pWizard->LayoutButtons(0, 0, pWizard->nClientWidth, pWizard->nClientHeight);
}

void LWizardPage::EnableChangePage(bool enable)
{
    if (!LWizardReady(pWizard)) return;
    // Back is enabled whatever the argument, and EnableGoBack does the same for Next. The two
    // therefore do not combine: EnableChangePage(false) followed by EnableGoBack(false) leaves
    // Next enabled and Back disabled.
    LMacWindow::EnableControl(LMacWindow::GetControlHandle(pWizard->hView, kCmdWizardBack), true);
    LMacWindow::EnableControl(LMacWindow::GetControlHandle(pWizard->hView, kCmdOk), enable);
}

void LWizardPage::EnableGoBack(bool enable)
{
    if (!LWizardReady(pWizard)) return;
    LMacWindow::EnableControl(LMacWindow::GetControlHandle(pWizard->hView, kCmdWizardBack), enable);
    LMacWindow::EnableControl(LMacWindow::GetControlHandle(pWizard->hView, kCmdOk), true);
}

void LWizardPage::EnableFinishOnly()
{
    if (!LWizardReady(pWizard)) return;
    // Finish and Next share one rectangle in LayoutButtons, so Next has to be hidden when Finish
    // is shown.
    pWizard->ShowControl(kCmdWizardFinish, true);
    LMacWindow::EnableControl(LMacWindow::GetControlHandle(pWizard->hView, kCmdWizardFinish), true);
    pWizard->ShowControl(kCmdWizardBack, false);
    pWizard->ShowControl(kCmdOk, false);
    pWizard->LayoutButtons(0, 0, pWizard->nClientWidth, pWizard->nClientHeight);
}

// --- LWizard ---

LWizard::LWizard()
{
    bUsePanel = false;
    // The array has no free function: it borrows the pages, and their owner deletes them.
    pPages = g_ptr_array_new();
    hTabView = LPagedTabViewNew(false, G_CALLBACK(OnSwitchPage), G_CALLBACK(OnSwitchedPage), this);
    // The size of 1 by 1 is a placeholder; Open sets the real one once the pages are known.
    CreateCocoaWindow(1, 1, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
}

LWizard::~LWizard()
{
    // Skipped when a close is already under way. The loop below must run before pPages is freed,
    // since GetPage reads it.
    if (hView && !bClosing) DestroyCommon();
    // Pages that outlive the wizard forget it.
    for (int i = 0; i < GetPageCount(); ++i)
        if (LWizardPage* page = GetPage(i))
            if (page->pWizard == this) page->pWizard = nullptr;
    g_ptr_array_free(pPages, TRUE);
    pPages = nullptr;
    LPagedTabViewRelease(hTabView, this);
}

int LWizard::GetPageCount() const
{
    return pPages ? int(pPages->len) : 0;
}

LWizardPage* LWizard::GetPage(int index) const
{
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return static_cast<LWizardPage*>(pPages->pdata[index]);
}

int LWizard::GetCurrentPageIndex() const
{
    // GTK also returns -1 while no page is current, so callers have to expect a negative index
    // even when a notebook exists.
    return hTabView ? gtk_notebook_get_current_page(GTK_NOTEBOOK(hTabView)) : -1;
}

LWizardPage* LWizard::GetCurrentWizardPage() const
{
    // Looks the page up through the notebook item, not through pPages, so it follows what the
    // notebook really shows. It is null before the first accepted switch.
    int index = GetCurrentPageIndex();
    GtkWidget* item = hTabView && index >= 0 ? gtk_notebook_get_nth_page(GTK_NOTEBOOK(hTabView), index) : nullptr;
    return item ? reinterpret_cast<LWizardPage*>(LAssociatedData::getData(item, kLWizardPageKey)) : nullptr;
}

bool LWizard::IsFirstItemSelected() const
{
    return GetPageCount() > 0 && GetCurrentPageIndex() == 0;
}

bool LWizard::IsLastItemSelected() const
{
    int count = GetPageCount();
    return count > 0 && GetCurrentPageIndex() == count - 1;
}

void LWizard::SelectPage(int index)
{
    // The range test matters for -1 in particular: GTK takes a negative index to mean the last
    // page, so going back from page 0 would jump to the end. With three pages, index 3 is likewise
    // ignored.
    if (hTabView && index >= 0 && index < GetPageCount()) gtk_notebook_set_current_page(GTK_NOTEBOOK(hTabView), index);
}

void LWizard::SelectNextTab()
{
    // Steps to the direct neighbour without asking IsPageValid, unlike Next.
    if (GetPageCount() > 0) SelectPage(GetCurrentPageIndex() + 1);
}

void LWizard::SelectPreviousTab()
{
    if (GetPageCount() > 0) SelectPage(GetCurrentPageIndex() - 1);
}

void LWizard::AddPage(LWizardPage& page, const char* pageTitle, const char* subtitle, int width, int height, bool help)
{
    if (!hTabView) return;
    double s = GetBackingScaleFactor();
    page.pWizard = this;
    page.pSheet = nullptr;
    page.session.window = this;
    page.bHelp = help;
    // Page sizes are doubled and scaled to pixels: a width of 200 becomes 400 at scale 1 and 800
    // at scale 2.
    page.nPageWidthPixels = int(2 * width * s);
    page.nPageHeightPixels = int(2 * height * s);

    GtkWidget* item = gtk_fixed_new();
    GtkWidget* holder = gtk_fixed_new();
    gtk_fixed_put(GTK_FIXED(item), holder, 0, 0);
    LAssociatedData::setData(reinterpret_cast<intptr_t>(&page), item, kLWizardPageKey);
    LAssociatedData::setDataDirect(item, holder, kTabViewItemKey);
    page.hTitle = LWizardLabelNew(true);
    page.hSubtitle = LWizardLabelNew(false);
    gtk_fixed_put(GTK_FIXED(holder), page.hTitle, 0, 0);
    gtk_fixed_put(GTK_FIXED(holder), page.hSubtitle, 0, 0);
    if (page.hViewItem) g_object_unref(page.hViewItem);
    // A new widget has a floating reference; sinking it makes the page an owner, so the item
    // survives removal from the notebook. A page added again first drops its earlier item.
    page.hViewItem = GTK_WIDGET(g_object_ref_sink(item));
    page.bBack = true;
    page.bNext = true;
    LWizardSetLabel(page.hTitle, pageTitle);
    LWizardSetLabel(page.hSubtitle, subtitle);
    gtk_widget_show_all(item);
    g_ptr_array_add(pPages, &page);
    // GTK switches to the first page appended to an empty notebook, so the bindings and flags
    // above must already be in place. OnSwitchPage stops that switch while the wizard's controls
    // are not ready.
    gtk_notebook_append_page(GTK_NOTEBOOK(hTabView), item, nullptr);

    nLargestPageWidth = LWizardMax(nLargestPageWidth, page.nPageWidthPixels);
    nLargestPageHeight = LWizardMax(nLargestPageHeight, page.nPageHeightPixels);
}

bool LWizard::Open(GtkWidget* parentView, const char* text)
{
    title = (text && g_utf8_validate(text, -1, nullptr)) ? text : "";
    double cw = fCharWidthPixels;
    double ch = fCharHeightPixels;
    nClientWidth = 2 * LWizardRound(2 * cw) + nLargestPageWidth;
    // The height is the button row, the largest page, the header and six gaps: one above the
    // notebook, one inside it, two down to the lower line, one to the buttons and one below them.
    // With characters of 8 by 17 pixels and a page of 400 by 300, this gives 21 + 300 + 53 + 96 =
    // 470, and the width is 32 + 400 = 432.
    nClientHeight = LWizardRound(1.23 * ch) + nLargestPageHeight + LWizardRound(3.13 * ch) + 6 * LWizardRound(0.94 * ch);
    SizeDialogPixels(nClientWidth, nClientHeight);
    return Run(GetThisProperty(parentView), LCocoaDialogCenterScreen);
}

// A separator line with an id in this window's view.
static void LWizardAddLine(LWizard& wizard, int id, int y, int w, int h)
{
    // An id already present in the view is left alone, so repeated setup does not stack a second
    // line.
    if (!wizard.hView || !GTK_IS_FIXED(wizard.hView) || LMacWindow::GetControlHandle(wizard.hView, id)) return;
    GtkWidget* line = gtk_separator_new(GTK_ORIENTATION_HORIZONTAL);
    LCocoaViewCategory::setTag(line, id);
    gtk_fixed_put(GTK_FIXED(wizard.hView), line, 0, 0);
    gtk_widget_show(line);
    wizard.MoveControlPixels(line, 0, y, w, h);
}

void LWizard::InitDialog()
{
    int n = GetPageCount();
    // The ends of the sequence override whatever the pages had set: the last offers Finish instead
    // of Next, the first has no Back. A single page gets Finish alone. Pages in between keep their
    // own flags.
    if (n > 0) {
        LWizardPage* last = GetPage(n - 1);
        last->bBack = n > 1;
        last->bNext = false;
        last->bFinish = true;
        if (n > 1) {
            LWizardPage* first = GetPage(0);
            first->bBack = false;
            first->bNext = true;
            first->bFinish = false;
        }
    }
    SetCaption(title.GetBuffer());
    double cw = fCharWidthPixels;
    double ch = fCharHeightPixels;
    int gap = LWizardRound(0.94 * ch);
    int header = LWizardRound(3.13 * ch);
    int tabHeight = header + nLargestPageHeight + gap;
    // The notebook is put in the view once; a widget that already has a parent cannot be added to
    // another container.
    if (hView && hTabView && !gtk_widget_get_parent(hTabView)) {
        gtk_fixed_put(GTK_FIXED(hView), hTabView, 0, 0);
        gtk_widget_show(hTabView);
    }
    MoveControlPixels(hTabView, LWizardRound(2 * cw), gap, nLargestPageWidth, tabHeight);
    int lineHeight = LWizardRound(0.11 * ch);
    LWizardAddLine(*this, kLWizardLineTop, header + gap, nClientWidth, lineHeight);
    LWizardAddLine(*this, kLWizardLineBottom, tabHeight + 3 * gap, nClientWidth, lineHeight);
    // The native window goes with the wizard when it closes (DestroyCommon).
    AddButton(kCmdOk, "Next");
    _SetButtonStyleOk(kCmdOk);
    AddButton(kCmdCancel, "Cancel");
    _SetButtonStyleCancel(kCmdCancel);
    AddButton(kCmdHelp, "");
    AddSpecialButton(kCmdWizardBack, "Back");
    // Hidden until OnSwitchPage applies the flags of the page being shown.
    ShowControl(kCmdWizardBack, false);
    AddSpecialButton(kCmdWizardFinish, "Finish");
    _SetButtonStyleOk(kCmdWizardFinish);
    LayoutButtons(0, 0, nClientWidth, nClientHeight);
}

// Places the row from right to left: Next and Finish, then Back, then Cancel, with Help at the
// left edge. For a 432 by 470 window, 8 by 17 characters, scale 1 and short captions, the top is
// 433, Next starts at 320, Back at 214 and Cancel at 108, each 96 wide.
void LWizard::LayoutButtons(int x, int y, int w, int h)
{
    double cw = fCharWidthPixels;
    double ch = fCharHeightPixels;
    double s = GetBackingScaleFactor();
    int bh = LWizardRound(1.23 * ch);
    int top = y + h - bh - LWizardRound(0.94 * ch);
    int m = LWizardRound(2 * cw);
    int rowX = x + m;
    int rowW = w - 2 * m;
    if (GetControlHandle(hView, kCmdHelp)) {
        MoveControlPixels(kCmdHelp, x + m, top, bh, bh);
        // The row's start moves right and its width shrinks by the same amount, so the right edge,
        // and with it the other buttons, stays put with or without Help.
        rowX = x + m + bh;
        rowW = w - 2 * m - bh;
    }
    int gap = LWizardRound(1.25 * cw);
    // Both captions are measured and the wider one counts, so the button keeps its size when
    // Finish replaces Next.
    int nextW = LWizardMax(LWizardMax(MeasureButtonWidthPixels(kCmdOk), MeasureButtonWidthPixels(kCmdWizardFinish)),
                           LWizardRound(12 * cw));
    int nextX = rowX + rowW - nextW;
    MoveControlPixels(kCmdOk, nextX, top, nextW, bh);
    MoveControlPixels(kCmdWizardFinish, nextX, top, nextW, bh);
    int backW = LWizardMax(MeasureButtonWidthPixels(kCmdWizardBack), LWizardRound(12 * cw));
    int backX = nextX - gap - backW;
    MoveControlPixels(kCmdWizardBack, backX, top, backW, bh);
    int cancelW = LWizardMax(MeasureButtonWidthPixels(kCmdCancel), int(96 * s));
    MoveControlPixels(kCmdCancel, backX - gap - cancelW, top, cancelW, bh);
}

void LWizard::EvWindowReady()
{
    // Selects the first page once the window is ready, since the switch GTK attempts in AddPage is
    // refused before that. With no pages it does nothing.
    SelectPage(0);
}

void LWizard::InitWizardPage(LWizardPage& page)
{
    // A page is built on its first showing; later visits reuse the view and what was entered in
    // it.
    if (page.hView) return;
    page.InitCocoaWizardPage();
    GtkWidget* holder = LWizardItemHolder(page.hViewItem);
    if (!holder) return;
    double s = GetBackingScaleFactor();
    double cw = fCharWidthPixels;
    double ch = fCharHeightPixels;
    double pw = 0;
    double ph = 0;
    if (page.hView) {
        double x, y;
        LViewGetFrame(page.hView, x, y, pw, ph);
    }
    // Character measures are in pixels and frames in points, hence the division by the scale. The
    // 16 added to the page's top further down is already in points: a character height of 34 at
    // scale 2 gives 106 / 2 + 16 = 69.
    int labelHeight = int(LWizardRound(1.17 * ch) / s);
    LViewSetFrame(page.hTitle, int(LWizardRound(2.5 * cw) / s), int(LWizardRound(0.5 * ch) / s), pw, labelHeight);
    LViewSetFrame(page.hSubtitle, int(LWizardRound(5 * cw) / s), int(LWizardRound(1.67 * ch) / s), pw, labelHeight);
    if (!page.hView) return;
    // Removing the view from its parent drops the parent's reference, which could be the last one;
    // this reference keeps the view alive until the holder has it.
    GtkWidget* view = GTK_WIDGET(g_object_ref(page.hView));
    if (GtkWidget* parent = gtk_widget_get_parent(view)) gtk_container_remove(GTK_CONTAINER(parent), view);
    gtk_fixed_put(GTK_FIXED(holder), view, 0, 0);
    LViewSetFrame(view, 0, int(LWizardRound(3.13 * ch) / s + 16), pw, ph);
    gtk_widget_show(view);
    g_object_unref(view);
}

// Pages change only once the wizard's controls are ready.
void LWizard::OnSwitchPage(GtkWidget* notebook, GtkWidget* item, unsigned, void* data)
{
    LWizard* self = static_cast<LWizard*>(data);
    if (!self->IsReadyToCallLayoutControls() || !self->IsWindowValid()) {
        // Stopping the emission keeps GTK's own handler from running, so the notebook does not
        // change page.
        g_signal_stop_emission_by_name(notebook, "switch-page");
        return;
    }
    // The notebook has not switched yet, so this is still the page being left.
    if (LWizardPage* current = self->GetCurrentWizardPage())
        if (current->hView) gtk_widget_hide(current->hView);
    LWizardPage* page = reinterpret_cast<LWizardPage*>(LAssociatedData::getData(item, kLWizardPageKey));
    if (!page) return;
    struct {
        int id;
        bool on;
    } const buttons[] = {{kCmdWizardBack, page->bBack}, {kCmdOk, page->bNext}, {kCmdWizardFinish, page->bFinish}};
    // Visibility and sensitivity are both reset from the page's flags, which undoes what the
    // previous page did through EnableGoBack or EnableFinishOnly.
    for (const auto& button : buttons) {
        self->ShowControl(button.id, button.on);
        EnableControl(GetControlHandle(self->hView, button.id), button.on);
    }
    self->ShowControl(kCmdHelp, page->bHelp);
    self->InitWizardPage(*page);
    if (page->hView) gtk_widget_show(page->hView);
}

void LWizard::OnSwitchedPage(GtkWidget*, GtkWidget* item, unsigned, void* data)
{
    LWizard* self = static_cast<LWizard*>(data);
    LWizardPage* page = reinterpret_cast<LWizardPage*>(LAssociatedData::getData(item, kLWizardPageKey));
    // Runs on only when the notebook has really arrived at this page.
    if (!page || self->GetCurrentWizardPage() != page) return;
    page->Activate();
    // Begun after Activate and stopped by EndProcessSession when the page is left through Next,
    // Back, Finish or an accepted cancel.
    if (page->IsProcessPage()) page->session.ModalSessionBegin();
    page->EnableControls();
    GtkWidget* back = GetControlHandle(self->hView, kCmdWizardBack);
    // Tested after Activate and EnableControls, as either may have disabled Back. On a finishing
    // page a disabled Back is hidden rather than shown grey.
    if (page->bFinish && back && !gtk_widget_get_sensitive(back)) self->ShowControl(kCmdWizardBack, false);
    page->RelayoutWindow();
    self->ShowWindow(true);
}

void LWizard::EndProcessSession(LWizardPage& page)
{
    if (page.IsProcessPage()) page.session.ModalSessionStop();
}

void LWizard::Next()
{
    LWizardPage* page = GetCurrentWizardPage();
    // A page refuses to be left by returning false from CmOk; nothing has been changed at that
    // point.
    if (!page || !page->CmOk()) return;
    page->Deactivate();
    EndProcessSession(*page);
    int count = GetPageCount();
    // Pages that report themselves invalid are skipped: from page 1 of 0 to 3, with page 2
    // invalid, page 3 comes next. When no valid page follows, the wizard closes as if finished.
    for (int i = GetCurrentPageIndex() + 1; i < count; ++i) {
        LWizardPage* next = GetPage(i);
        if (next && next->IsPageValid()) {
            SelectPage(i);
            return;
        }
    }
    Close(kCmdOk);
}

void LWizard::Back()
{
    LWizardPage* page = GetCurrentWizardPage();
    if (!page) return;
    // CmOk is not asked here, so entries that would block Next do not block going back.
    page->Deactivate();
    EndProcessSession(*page);
    for (int i = GetCurrentPageIndex() - 1; i >= 0; --i) {
        LWizardPage* previous = GetPage(i);
        if (previous && previous->IsPageValid()) {
            SelectPage(i);
            return;
        }
    }
}

void LWizard::Finish()
{
    LWizardPage* page = GetCurrentWizardPage();
    if (!page || !page->CmOk()) return;
    page->Deactivate();
    EndProcessSession(*page);
    Close(kCmdOk);
}

bool LWizard::CmCancel()
{
    LWizardPage* page = GetCurrentWizardPage();
    if (!page) return true;
    // The page may veto the cancel; its session is stopped only after it agrees. Without a current
    // page the cancel is accepted.
    if (!page->CmCancel()) return false;
    EndProcessSession(*page);
    return true;
}

void LWizard::EnableControls()
{
    if (LWizardPage* page = GetCurrentWizardPage()) page->EnableControls();
}

void LWizard::CmHelp()
{
    if (LWizardPage* page = GetCurrentWizardPage()) page->CmHelp();
}

void LWizard::Command(int id, int detail)
{
    if (id == kCmdWizardBack)
        Back();
    else if (id == kCmdWizardFinish)
        Finish();
    else if (id == kCmdOk)
        Next();
    else
        LDialog::Command(id, detail);
}

void LWizard::DestroyDialog()
{
    int count = GetPageCount();
    for (int i = 0; i < count; ++i) {
        LWizardPage* page = GetPage(i);
        if (!page) continue;
        // Only the page's window goes; the page object belongs to its owner. The holder's link
        // back to its item is cleared as well, while the item's link to the page remains until the
        // page's destructor.
        if (page->IsWindowValid()) page->Destroy();
        if (GtkWidget* holder = LWizardItemHolder(page->hViewItem))
            LAssociatedData::setDataDirect(nullptr, holder, kTabViewItemKey);
    }
}
