// Property sheets: pages in a tab view with OK, Cancel and Help.
#include "llib/gtk/propertysheet.h"

#include "llib/gen/darktheme.h"
#include "llib/gtk/darkcontrols.h"
#include "pagedtabview.h"
#include "windowimpl.h"

// Hosts dialog pages in one notebook, one tab per page, and sizes the dialog to the page in front.
// AddPage creates a page against the sheet, wraps its view in a tab item and records the page
// twice: in pPages for access by number, and on the item for access by tab. Sheet and pages point
// at each other without owning, so each destructor clears the pointers the other side holds.
// During a tab change the first callback puts the old page away and the second activates the new
// one and lays out the sheet again.
static const char* const kLPropertyPageKey = "LPropertyPage";

// --- Tab-view items ---

// A tab holds an item; the item holds a holder carrying the item binding, the page view lies
// in the holder.
static GtkWidget* LPropertyTabViewItemNew(LPropertyPage& page)
{
    GtkWidget* item = gtk_fixed_new();
    GtkWidget* holder = gtk_fixed_new();
    gtk_fixed_put(GTK_FIXED(item), holder, 0, 0);
    // The item stores the bare page pointer and owns nothing; the page's destructor overwrites it
    // with 0.
    LAssociatedData::setData(reinterpret_cast<intptr_t>(&page), item, kLPropertyPageKey);
    LAssociatedData::setDataDirect(item, holder, kTabViewItemKey);
    if (GtkWidget* view = page.hView) {
        // Removing the view from its old parent drops that parent's reference, so this extra one
        // keeps the view alive until the holder has taken its own.
        g_object_ref(view);
        if (GtkWidget* parent = gtk_widget_get_parent(view)) gtk_container_remove(GTK_CONTAINER(parent), view);
        double x, y, w, h;
        LViewGetFrame(view, x, y, w, h);
        gtk_fixed_put(GTK_FIXED(holder), view, int(x), int(y));
        g_object_unref(view);
    }
    gtk_widget_show_all(item);
    return item;
}

LPropertyPage* LPropertyTabViewItemPage(GtkWidget* item)
{
    return item ? reinterpret_cast<LPropertyPage*>(LAssociatedData::getData(item, kLPropertyPageKey)) : nullptr;
}

static GtkWidget* LPropertyTabViewItemAt(GtkWidget* tabView, int index)
{
    // GTK reads a negative page number as the last page, so negatives have to be turned away here.
    if (!tabView || index < 0) return nullptr;
    return gtk_notebook_get_nth_page(GTK_NOTEBOOK(tabView), index);
}

GtkWidget* LPropertyTabViewWindowHandleForPageAtIndex(GtkWidget* tabView, int index)
{
    LPropertyPage* page = LPropertyTabViewItemPage(LPropertyTabViewItemAt(tabView, index));
    return page ? page->hView : nullptr;
}

// --- LPropertyPage ---

LPropertyPage::LPropertyPage() : LEmbeddedWindow(false, false, false)
{
    bOpaque = false;
}

LPropertyPage::~LPropertyPage()
{
    // The sheet keeps no pointer to a page that is gone.
    if (pSheet) {
        // Runs before the array removal below, because GetPageCount, the bound of the loop,
        // shrinks with it. Afterwards the tab remains, but its item answers null.
        for (int i = 0; i < pSheet->GetPageCount(); ++i) {
            GtkWidget* item = LPropertyTabViewItemAt(pSheet->hTabView, i);
            if (LPropertyTabViewItemPage(item) == this) LAssociatedData::setData(0, item, kLPropertyPageKey);
        }
        if (pSheet->pPages) g_ptr_array_remove(pSheet->pPages, this);
    }
}

void LPropertyPage::CmHelp()
{
    LWindow* parent = GetBoundParent();
    // Help goes to the sheet's owner when there is one. The sheet's own CmHelp forwards to the
    // current page, so sending it there could go round in a circle.
    if (parent && parent != static_cast<LWindow*>(pSheet))
        parent->PostCommand(kCmdHelp);
    else
        LMacWindow::CmHelp();
}

void LPropertyPage::Close(int code)
{
    if (pSheet) pSheet->Close(code);
}

void LPropertyPage::Close()
{
    // Closing one page closes the whole sheet, as a cancel.
    if (pSheet) pSheet->Close(kCmdCancel);
}

void LPropertyPage::CreatePage(const LDialog::OpenGenData& layout, LPropertySheet* sheet)
{
    pSheet = sheet;
    if (!sheet) return;
    Init(*sheet, layout);
    // The size is kept unscaled; ResizeAndRelayout multiplies it by the backing scale factor each
    // time.
    nPageWidth = layout.width;
    nPageHeight = layout.height;
}

// --- LPropertySheet ---

LPropertySheet::LPropertySheet()
{
    bUsePanel = false;
    // Created without a free function, so removing a page or freeing the array does not delete
    // pages.
    pPages = g_ptr_array_new();
    hTabView = LPagedTabViewNew(true, G_CALLBACK(OnSwitchPage), G_CALLBACK(OnSwitchedPage), this);
    if (LDarkThemeIsEnabledGlobal()) LViewEnableDarkTheme(hTabView, true);
    // The 1 by 1 size is provisional; ResizeAndRelayout gives the window its real one.
    CreateCocoaWindow(1, 1, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
}

LPropertySheet::~LPropertySheet()
{
    if (hView && !bClosing) DestroyCommon();
    // Pages that outlive the sheet forget it.
    for (int i = 0; i < GetPageCount(); ++i)
        if (LPropertyPage* page = GetPage(i))
            if (page->pSheet == this) page->pSheet = nullptr;
    g_ptr_array_free(pPages, TRUE);
    // From here on GetPageCount answers 0 instead of reading the freed array.
    pPages = nullptr;
    LPagedTabViewRelease(hTabView, this);
}

int LPropertySheet::GetPageCount() const
{
    return pPages ? int(pPages->len) : 0;
}

LPropertyPage* LPropertySheet::GetPage(int index) const
{
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return static_cast<LPropertyPage*>(pPages->pdata[index]);
}

int LPropertySheet::GetCurrentPageIndex() const
{
    // GTK also answers -1 for a notebook without pages.
    return hTabView ? gtk_notebook_get_current_page(GTK_NOTEBOOK(hTabView)) : -1;
}

LPropertyPage* LPropertySheet::GetCurrentPage() const
{
    if (!hTabView) return nullptr;
    int index = GetCurrentPageIndex();
    return index < 0 ? nullptr : LPropertyTabViewItemPage(LPropertyTabViewItemAt(hTabView, index));
}

void LPropertySheet::SelectPage(int index)
{
    if (hTabView && index >= 0 && index < GetPageCount()) gtk_notebook_set_current_page(GTK_NOTEBOOK(hTabView), index);
}

void LPropertySheet::AddPage(LPropertyPage& page, const LDialog::OpenGenData& layout, const char* tabTitle)
{
    if (!hTabView) return;
    // Comes first because the tab item takes over page.hView; without a view the holder would stay
    // empty.
    page.CreatePage(layout, this);
    const char* text = tabTitle ? tabTitle : layout.title;
    if (!g_utf8_validate(text, -1, nullptr)) text = "";
    GtkWidget* item = LPropertyTabViewItemNew(page);
    g_ptr_array_add(pPages, &page);
    gtk_notebook_append_page(GTK_NOTEBOOK(hTabView), item, gtk_label_new(text));
}

// Tab changes are taken only while the sheet is shown in its window and not closing.
void LPropertySheet::OnSwitchPage(GtkWidget* notebook, GtkWidget* item, unsigned, void* data)
{
    LPropertySheet* self = static_cast<LPropertySheet*>(data);
    if (!self->IsWindowValid()) {
        // Stopping the signal here keeps GTK's default handler from changing the tab, so the
        // notebook stays on its present page.
        g_signal_stop_emission_by_name(notebook, "switch-page");
        return;
    }
    // The notebook has not changed over yet, so the current page is still the one being left.
    if (LPropertyPage* current = self->GetCurrentPage()) {
        current->Deactivate();
        if (current->hView) gtk_widget_hide(current->hView);
    }
    LPropertyPage* next = LPropertyTabViewItemPage(item);
    if (next && next->hView) gtk_widget_show(next->hView);
}

void LPropertySheet::OnSwitchedPage(GtkWidget*, GtkWidget* item, unsigned, void* data)
{
    LPropertySheet* self = static_cast<LPropertySheet*>(data);
    LPropertyPage* page = LPropertyTabViewItemPage(item);
    // Goes on only if the notebook really stands on this page by now.
    if (!page || self->GetCurrentPage() != page) return;
    page->Activate();
    page->EnableControls();
    self->ResizeAndRelayout(page);
}

bool LPropertySheet::Open(GtkWidget* parentView, const char* text, unsigned long firstPage, int)
{
    title = (text && g_utf8_validate(text, -1, nullptr)) ? text : "";
    // Compared as unsigned before the cast, so a huge value cannot turn into a negative index.
    // With 3 pages, 0 to 2 select and 3 is ignored.
    if (firstPage < static_cast<unsigned long>(GetPageCount())) SelectPage(int(firstPage));
    LWindow* parent = GetThisProperty(parentView);
    for (int i = 0; i < GetPageCount(); ++i)
        if (LPropertyPage* page = GetPage(i)) page->SetParent(parent);
    return Run(parent, LCocoaDialogCenterScreen);
}

void LPropertySheet::InitDialog()
{
    // Clears just these two bits and keeps the rest of the style, although the constructor asked
    // for a closable window.
    if (pNativeWindow)
        LCocoaWindowImplSetStyleMask(pNativeWindow, LCocoaWindowImplGetStyleMask(pNativeWindow) &
                                                        ~static_cast<unsigned long>(kLWindowStyleClosable | kLWindowStyleFullScreen));
    SetCaption(title.GetBuffer());
    // The parent test keeps a second call from putting the tab view in twice.
    if (hView && hTabView && !gtk_widget_get_parent(hTabView)) {
        double x, y, w, h;
        LViewGetFrame(hTabView, x, y, w, h);
        gtk_fixed_put(GTK_FIXED(hView), hTabView, int(x), int(y));
        gtk_widget_show(hTabView);
    }
    AddOkCancelHelp();
    // A page already in front causes no tab change, so it is laid out directly; otherwise
    // selecting page 0 leads there through the switch callbacks.
    if (LPropertyPage* page = GetCurrentPage())
        ResizeAndRelayout(page);
    else
        SelectPage(0);
}

void LPropertySheet::ResizeAndRelayout(LPropertyPage* page)
{
    if (!page || !hTabView) return;
    double s = GetBackingScaleFactor();
    double cw = fCharWidthPixels;
    double ch = fCharHeightPixels;
    // Adding 0.5 rounds to whole pixels. With scale 1, characters of 8 by 16 and a page of 400 by
    // 300: margin 16, gap 15, inset 14, tab height 300 + 48 = 348.
    int margin = int(2 * cw + 0.5);
    int gap = int(0.94 * ch + 0.5);
    int inset = int(14 * s);
    int width = int(page->nPageWidth * s);
    int tabHeight = int(page->nPageHeight * s) + int(3 * ch + 0.5);
    // Half the inset lies on each side of the page width: in the example x is 16 - 7 = 9 and the
    // width 414, in a client area 432 wide and 348 + 20 + 30 = 398 high.
    MoveControlPixels(hTabView, margin - inset / 2, gap, width + inset, tabHeight);
    int clientWidth = width + 2 * margin;
    int clientHeight = tabHeight + int(1.23 * ch + 0.5) + 2 * gap;
    LayoutOkCancelHelp(0, 0, clientWidth, clientHeight);
    SizeDialogPixelsMac(clientWidth, clientHeight, true);
}

bool LPropertySheet::CmOk()
{
    // Pages are asked in order and the first refusal ends the loop with that page brought to the
    // front; the pages before it have already run their CmOk. A sheet without pages accepts.
    int count = GetPageCount();
    for (int i = 0; i < count; ++i) {
        LPropertyPage* page = GetPage(i);
        if (!page || !page->hView) return false;
        if (!page->CmOk()) {
            SelectPage(i);
            return false;
        }
    }
    return true;
}

void LPropertySheet::EnableControls()
{
    if (LPropertyPage* page = GetCurrentPage()) page->EnableControls();
}

void LPropertySheet::CmHelp()
{
    if (LPropertyPage* page = GetCurrentPage()) page->CmHelp();
}

void LPropertySheet::DestroyDialog()
{
    int count = GetPageCount();
    for (int i = 0; i < count; ++i) {
        LPropertyPage* page = GetPage(i);
        if (!page) continue;
        // The holder's binding refers back to the tab item.
        GtkWidget* holder = page->hView ? gtk_widget_get_parent(page->hView) : nullptr;
        if (holder) LAssociatedData::setDataDirect(nullptr, holder, kTabViewItemKey);
        // Comes after the unbinding, since the holder is found through the page's view.
        page->Destroy();
    }
}
