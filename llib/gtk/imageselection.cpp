#include "llib/gtk/imageselection.h"

#include <algorithm>
#include <cstring>

#include "llib/gtk/outlineview.h"
#include "llib/gtk/paintcontrolview.h"

const char* const kAssociatedLImageSelectionListKey = "LImageSelectionList";

// --- The control object ---

LImageSelectionList::LImageSelectionList(LWindow& owner, int flags) : nFlags(flags), pOwner(&owner) {}

LImageSelectionList::~LImageSelectionList()
{
    Destroy();
    DestroyPaintControl();
}

void LImageSelectionList::RegisterImageSelectionList(const LWindow& window, int id, LImageSelectionList* list)
{
    GtkWidget* control = window.hView ? LMacWindow::GetControlHandle(window.hView, id) : nullptr;
    if (control) LAssociatedData::setData(reinterpret_cast<intptr_t>(list), control, kAssociatedLImageSelectionListKey);
}

LImageSelectionList* LImageSelectionList::FromControl(const LWindow& window, int id)
{
    GtkWidget* control = window.hView ? LMacWindow::GetControlHandle(window.hView, id) : nullptr;
    if (!control) return nullptr;
    return reinterpret_cast<LImageSelectionList*>(LAssociatedData::getData(control, kAssociatedLImageSelectionListKey));
}

void LImageSelectionList::WindowDestroyed(const char*, void* object, void* data)
{
    LImageSelectionList* self = static_cast<LImageSelectionList*>(data);
    if (self->pOwner && object == self->pOwner->hView) {
        self->DestroyPaintControl();
        LNotificationCenter::RemoveObserver(self);
        self->bObserving = false;
    }
}

void LImageSelectionList::Init(LWindow& window, int id)
{
    nControlId = id;
    LPaintControlScrollable::Init(window, id);
    // One caption line of the control font, in pixels.
    double scale = LMacWindow::GetBackingScaleFactor(window.hView);
    PangoLayout* layout = gtk_widget_create_pango_layout(window.hView, "Ag");
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    nCaptionHeight = int(h * scale + 0.5);
    if (!bObserving) {
        LNotificationCenter::AddObserver(kLMacWindowDestroyNotification, &LImageSelectionList::WindowDestroyed, this);
        bObserving = true;
    }
}

void LImageSelectionList::Update()
{
    LPaintControlScrollable::Update();
}

void LImageSelectionList::SetImageWidth(int width)
{
    nImageWidth = width;
    nHorizontalSpacing = std::max(nHorizontalSpacing, width + 16);
}

void LImageSelectionList::SetImageHeight(int height)
{
    nImageHeight = height;
    nVerticalSpacing = std::max(nVerticalSpacing, height + nCaptionHeight + 16);
}

void LImageSelectionList::SetImages(const unsigned* resourceNumbers, unsigned long count)
{
    for (unsigned long i = 0; resourceNumbers && i < count; ++i) {
        char name[32];
        g_snprintf(name, sizeof name, "%u", resourceNumbers[i]);
        LGuiJPG image;
        // A number without a picture keeps its place, so indices stay those of the table.
        if (!image.LoadFromResource(name)) image.ReleaseImage();
        images.push_back(image);
    }
}

int LImageSelectionList::AddImage(const LGuiJPG& image)
{
    images.push_back(image);
    return int(images.size()) - 1;
}

void LImageSelectionList::AddGroup(int groupKey, const char* caption)
{
    groups.push_back(Group{groupKey, caption ? caption : "", {}});
}

int LImageSelectionList::AddItem(int imageIndex, const char* caption, unsigned long data, int groupKey)
{
    int before = 0;
    for (Group& group : groups) {
        if (group.key != groupKey) {
            before += int(group.items.size());
            continue;
        }
        std::string text = caption ? caption : "";
        if (text.size() > 259) text.resize(259);
        group.items.push_back(Item{imageIndex, text, data});
        ++nItemCount;
        int index = before + int(group.items.size()) - 1;
        if (nCurrentSelection >= index) ++nCurrentSelection;
        return index;
    }
    return -1;
}

const LImageSelectionList::Item* LImageSelectionList::ItemAt(int index) const
{
    if (index < 0) return nullptr;
    for (const Group& group : groups) {
        if (index < int(group.items.size())) return &group.items[size_t(index)];
        index -= int(group.items.size());
    }
    return nullptr;
}

unsigned long LImageSelectionList::GetItemData(int index) const
{
    const Item* item = ItemAt(index);
    return item ? item->data : 0;
}

void LImageSelectionList::ReplaceImage(int index, const LGuiJPG& image)
{
    const Item* item = ItemAt(index);
    if (!item) return;
    images.push_back(image);
    const_cast<Item*>(item)->image = int(images.size()) - 1;
    Cell cell;
    if (CellOf(index, cell)) LPaintControl::Update(cell.x - GetScrolledPositionHorizontalPixels(),
                                                   cell.y - GetScrolledPositionVerticalPixels(), cell.w, cell.h);
}

void LImageSelectionList::RemoveAllItems()
{
    for (Group& group : groups) group.items.clear();
    nItemCount = 0;
    nCurrentSelection = -1;
}

void LImageSelectionList::SetCurrentSelection(int index)
{
    nCurrentSelection = index >= 0 && index < nItemCount ? index : -1;
    if (LPaintControl::pWindow) LPaintControl::Update();
}

void LImageSelectionList::CreateClickEventMonitor()
{
    if (pClickHandler || !pOwner) return;
    pClickHandler = new LCocoaListControlClickHandler(nControlId, pOwner);
}

void LImageSelectionList::Destroy()
{
    if (bObserving) {
        LNotificationCenter::RemoveObserver(this);
        bObserving = false;
    }
    delete pClickHandler;
    pClickHandler = nullptr;
}

int LImageSelectionList::Columns() const
{
    int width = GetWidthPixels();
    int pitch = std::max(1, nHorizontalSpacing);
    return std::max(1, width / pitch);
}

int LImageSelectionList::GroupHeaderHeight() const
{
    return groups.size() > 1 ? nCaptionHeight + 8 : 0;
}

bool LImageSelectionList::CellOf(int index, Cell& cell) const
{
    if (index < 0) return false;
    int columns = Columns();
    int y = 0;
    for (const Group& group : groups) {
        y += GroupHeaderHeight();
        int n = int(group.items.size());
        if (index < n) {
            cell = Cell{(index % columns) * nHorizontalSpacing, y + (index / columns) * nVerticalSpacing,
                        nHorizontalSpacing, nVerticalSpacing};
            return true;
        }
        index -= n;
        y += ((n + columns - 1) / columns) * nVerticalSpacing;
    }
    return false;
}

int LImageSelectionList::ItemAtPoint(int x, int y) const
{
    for (int i = 0; i < nItemCount; ++i) {
        Cell cell;
        if (CellOf(i, cell) && x >= cell.x && x < cell.x + cell.w && y >= cell.y && y < cell.y + cell.h) return i;
    }
    return -1;
}

void LImageSelectionList::PaintScrolled(LPaintContext& ctx, int& height, int& width, bool measureOnly)
{
    if (measureOnly) {
        int columns = Columns();
        int total = 0;
        for (const Group& group : groups)
            total += GroupHeaderHeight() + ((int(group.items.size()) + columns - 1) / columns) * nVerticalSpacing;
        width = std::max(1, GetWidthPixels());
        height = std::max(1, total);
        return;
    }
    cairo_t* cr = ctx.cg;
    if (!cr) return;
    double scale = pOwner ? LMacWindow::GetBackingScaleFactor(pOwner->hView) : 1;
    int index = 0;
    int columns = Columns();
    int y = 0;
    for (const Group& group : groups) {
        if (GroupHeaderHeight() > 0) {
            PangoLayout* layout = pango_cairo_create_layout(cr);
            pango_layout_set_text(layout, group.caption.c_str(), -1);
            cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
            cairo_move_to(cr, 4 * scale, y + 4);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
            y += GroupHeaderHeight();
        }
        for (size_t i = 0; i < group.items.size(); ++i, ++index) {
            const Item& item = group.items[i];
            int cx = int(i % size_t(columns)) * nHorizontalSpacing;
            int cy = y + int(i / size_t(columns)) * nVerticalSpacing;
            if (index == nCurrentSelection) {
                cairo_set_source_rgba(cr, 0.2, 0.45, 0.85, 0.35);
                cairo_rectangle(cr, cx + 2, cy + 2, nHorizontalSpacing - 4, nVerticalSpacing - 4);
                cairo_fill(cr);
            }
            if (item.image >= 0 && item.image < int(images.size()) && !images[size_t(item.image)].IsEmpty()) {
                LGuiImageRect destination;
                destination.x = cx + (nHorizontalSpacing - nImageWidth) / 2.0;
                destination.y = cy + 8;
                destination.width = nImageWidth;
                destination.height = nImageHeight;
                images[size_t(item.image)].Draw(cr, destination, LGuiImageRect(), 1);
            }
            PangoLayout* layout = pango_cairo_create_layout(cr);
            pango_layout_set_text(layout, item.caption.c_str(), -1);
            pango_layout_set_width(layout, nHorizontalSpacing * PANGO_SCALE);
            pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, cx, cy + 8 + nImageHeight + 4);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
        }
        y += ((int(group.items.size()) + columns - 1) / columns) * nVerticalSpacing;
    }
}

void LImageSelectionList::EvLButtonDown(int x, int y)
{
    int index = ItemAtPoint(x + GetScrolledPositionHorizontalPixels(), y + GetScrolledPositionVerticalPixels());
    if (index < 0 || index == nCurrentSelection) return;
    SetCurrentSelection(index);
    if (pOwner && pOwner->hView) LCocoaViewCategory::sendCommand(pOwner->hView, nSelectionCommand, 0, pOwner);
}

// --- Window operations ---

void LMacWindow::AddImageSelectionList(int id, const LImageSelectionListFlags& flags)
{
    LPaintControlFlags paintFlags;
    paintFlags.bVScroll = true;
    paintFlags.bHScroll = false;
    paintFlags.bLayerBacked = true;
    if (!LMacWindowAddPaintControl(*this, id, 0, 0, 0, 0, paintFlags)) return;
    LWindow& owner = static_cast<LWindow&>(*this);
    LImageSelectionList::RegisterImageSelectionList(owner, id, new LImageSelectionList(owner, flags.nFlags));
}

void LMacWindow::ISLInit(int id)
{
    LWindow& owner = static_cast<LWindow&>(*this);
    if (LImageSelectionList* list = LImageSelectionList::FromControl(owner, id)) {
        list->Init(owner, id);
        list->Update();
    }
}

void LMacWindow::ISLSetImages(int id, const ISLImages* table, int imageWidth, int imageHeight)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    if (!list) return;
    if (imageWidth) list->SetImageWidth(imageWidth);
    if (imageHeight) list->SetImageHeight(imageHeight);
    std::vector<unsigned> numbers;
    for (const ISLImages* entry = table; entry && entry->pEntry; ++entry) numbers.push_back(entry->nResource);
    list->SetImages(numbers.data(), numbers.size());
    list->Update();
}

int LMacWindow::ISLAdd(int id, const char* caption, int imageIndex, unsigned long data, int groupKey)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    if (!list) return -1;
    int index = list->AddItem(imageIndex, caption, data, groupKey);
    list->Update();
    return index;
}

int LMacWindow::ISLAddWithBitmap(int id, const char* caption, const LGuiJPG& image, unsigned long data, int imageWidth,
                                 int imageHeight, int groupKey)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    if (!list) return -1;
    if (list->nImageWidth == 0) list->SetImageWidth(imageWidth);
    if (list->nImageHeight == 0) list->SetImageHeight(imageHeight);
    int index = list->AddItem(list->AddImage(image), caption, data, groupKey);
    list->Update();
    return index;
}

void LMacWindow::ISLReplaceImage(int id, int index, const LGuiJPG& image)
{
    if (LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id))
        list->ReplaceImage(index, image);
}

void LMacWindow::ISLSetIconSpacing(int id, int horizontal, int vertical)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    if (!list) return;
    GtkWidget* control = LMacWindow::GetControlHandle(hView, id);
    double scale = LMacWindow::GetBackingScaleFactor(control ? control : hView);
    list->nHorizontalSpacing = horizontal;
    list->nVerticalSpacing = std::max(vertical, int(list->nCaptionHeight + list->nImageHeight + 16 * scale));
    list->Update();
}

void LMacWindow::ISLSetCurSel(int id, int index)
{
    if (LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id)) {
        list->SetCurrentSelection(index);
        list->Update();
    }
}

int LMacWindow::ISLGetCurSel(int id)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    return list ? list->nCurrentSelection : -1;
}

int LMacWindow::ISLGetCount(int id)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    return list ? list->nItemCount : 0;
}

void LMacWindow::ISLClear(int id)
{
    if (LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id)) {
        list->RemoveAllItems();
        list->Update();
    }
}

void LMacWindow::ISLDestroy(int id)
{
    LWindow& owner = static_cast<LWindow&>(*this);
    LImageSelectionList* list = LImageSelectionList::FromControl(owner, id);
    if (!list) return;
    list->Destroy();
    LImageSelectionList::RegisterImageSelectionList(owner, id, nullptr);
    delete list;
}

void LMacWindow::HandleISLSelChange(int id, int command)
{
    if (LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id))
        list->nSelectionCommand = command;
}

void LMacWindow::HandleISLDoubleClick(int id, int command)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    if (!list) return;
    list->CreateClickEventMonitor();
    if (list->pClickHandler) list->pClickHandler->doubleClickCommand = command;
}
