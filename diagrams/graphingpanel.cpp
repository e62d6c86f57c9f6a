// The chart panel: its title and icon column, arming the editor with a chart kind, and the CSV
// import of a chart's table.
#include "graphingpanel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>

#include "catalogues/symbol_graph.h"
#include "documentwindow.h"
#include "llib/gen/csv.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/filepanel.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/qnv/usagestats.h"
#include "symbollib.h"
#include "ui.h"

// --- The CSV import ---

namespace {

constexpr const char* kLockedText =
    "Your CSV file is currently open on another program.\n Please close it and retry importing.";
constexpr const char* kTooManyColumnsText =
    "Loaded CSV file has too many columns. Maximum supported is only 12. Please edit or load another file.";
constexpr const char* kTooManyRowsText =
    "Loaded CSV file has too many rows. Maximum supported is only 12. Please edit or load another file.";
constexpr const char* kInvalidValueFormat =
    "Loaded CSV file contains invalid graph value (%s). Please edit and retry importing.";
constexpr const char* kRowLengthText =
    "Please verify that all rows have identical number of entries. \n\nExpected format: \n\n[Categories] "
    "[Category 1] ... [Category N] \n[Data Label 1] [Data 1] ... [Data N]\n ...\n[Data Label M] [Data 1] ... "
    "[Data N]";

// A whole number from 1 to the limit, digits only.
bool KDGraphCSVValueValid(const char* cell)
{
    if (!*cell) return false;
    unsigned value = 0;
    for (const char* c = cell; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        // The limit is tested after each digit, so a long run of digits stops at the first value
        // past it instead of growing until it wraps. Leading zeros pass: "007" ends at 7, while
        // "000" ends at 0 and is refused by the last test.
        value = value * 10 + unsigned(*c - '0');
        if (value > kKDGraphCSVMaxValue) return false;
    }
    return value >= 1;
}

// The invalid-value text, cut to 259 bytes at a character boundary.
void KDGraphCSVInvalidValue(LStringLongTemplate<char>& message, const char* cell)
{
    message.sprintf(kInvalidValueFormat, cell);
    uint64_t n = message.GetLength();
    if (n <= 259) return;
    // text[n] is the first byte dropped. If it continues a UTF-8 character, n moves back to that
    // character's first byte, so the whole character goes: one lying at 258 to 260 leaves n at
    // 258.
    n = 259;
    const char* text = message.GetBuffer();
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    // Built apart, because text points into the buffer of message itself.
    LStringLongTemplate<char> cut;
    cut.Append(text, n);
    message = cut;
}

// The descriptor that holds the shared lock while the file is read.
struct KDGraphCSVLock {
    int fd = -1;
    // Closing the descriptor also drops the flock, so each return of the import, refusals
    // included, releases both.
    ~KDGraphCSVLock()
    {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

bool KDReadGraphCSVFile(const char* path, LSizedArray<GraphData>& table, LStringLongTemplate<char>& message)
{
    message.Clear();
    // Declared ahead of the CSV reader and so destroyed after it, which keeps the lock for as long
    // as the reader lives.
    KDGraphCSVLock lock;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe.
    lock.fd = path ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    // A null path or a file that cannot be opened gets the same text as a file locked by another
    // program. LOCK_NB makes a held exclusive lock fail at once instead of freezing the panel
    // until it is let go.
    if (lock.fd < 0 || flock(lock.fd, LOCK_SH | LOCK_NB) != 0) {
        message = kLockedText;
        return false;
    }

    // One pass checks the file and builds the table by columns; the caller's table changes only
    // when the whole file was accepted.
    LCSVFileReader reader(path, 5000);
    auto refuse = [&](const char* text) {
        message = text;
        return false;
    };
    if (reader.IsAtEnd()) return refuse(kRowLengthText);
    char cell[260];
    LSizedArray<GraphData> built;
    built.SetArrayCapacity(kKDGraphCSVMaxColumns);
    unsigned n = 0;
    {
        LCSVReaderRow row(reader.GetRow());
        for (;;) {
            const bool fits = row.GetCol(cell);
            // An empty cell counts as the end of the row, so a header of "Categories", "A", "",
            // "B" has two columns and "B" is not looked at.
            if (!cell[0]) break;
            // Tested before the label is stored, so the index n - 1 stays below the column limit
            // that built was given as its capacity.
            if (++n > kKDGraphCSVMaxColumns) return refuse(kTooManyColumnsText);
            // A label that does not fit is not cut.
            if (!fits) return refuse(kRowLengthText);
            // Each file column becomes one entry, its header the label and the cells below it the
            // values. The rows "X,A,B" and "East,5,7" give three entries: X with East, A with 5
            // and B with 7.
            built[n - 1].SetLabel(cell);
        }
    }
    // The first column holds the row labels, so at least one more is needed for data.
    if (n < 2) return refuse(kRowLengthText);
    // The header counts as a row, so the data rows accepted are at most one fewer than the row
    // limit.
    unsigned rows = 1;
    for (reader.Next(); !reader.IsAtEnd(); reader.Next()) {
        if (++rows > kKDGraphCSVMaxRows) return refuse(kTooManyRowsText);
        LCSVReaderRow row(reader.GetRow());
        unsigned k = 0;
        for (;;) {
            const bool fits = row.GetCol(cell);
            if (!cell[0]) break;
            ++k;
            // The first cell is the row's label and may be any text that fits; the cells after it
            // must be chart values.
            if (k == 1) {
                if (!fits) return refuse(kRowLengthText);
            } else if (!fits || !KDGraphCSVValueValid(cell)) {
                KDGraphCSVInvalidValue(message, cell);
                return false;
            }
            // Cells past the header's columns are checked but not stored, which keeps the index
            // inside built. With n = 3, a fourth cell only raises k to 4, and the comparison after
            // the loop refuses the row.
            if (k <= n) built[k - 1].values.Add(cell);
        }
        if (k != n) return refuse(kRowLengthText);
    }
    // A line too long to read, and a file of the categories row alone, are refused.
    if (reader.HasError() || rows < 2) return refuse(kRowLengthText);

    table.SetArrayCapacity(n);
    table.size = n;
    for (unsigned k = 0; k < n; ++k) table[k].CopyFrom(built[k]);
    return true;
}

// --- The title ---

void KDGraphingTitle::Prepaint(LPaintContext& context)
{
    const bool dark = LDarkThemeIsEnabledGlobal();
    KDPanelFill(context, dark ? KDPanelRGB(150, 150, 150) : KDPanelRGB(192, 192, 192));
    context.font.CreateFromDialog(panel.hView, 2, true, false);
    // A number outside 0 to 36 is replaced before the cast, since -1 cast as it stands would
    // become a huge index.
    const unsigned shown = catalogue >= 0 && catalogue <= 36 ? unsigned(catalogue) : kKDPanelNoCatalogue;
    KDPanelTitleText(context, *this, KDSymbolLibrary::GetCatalogueName(shown), 0, dark);
}

// --- The icon column ---

KDGraphingList::KDGraphingList(KDGraphingPanel& owner)
    : KDPanelGrid(owner, kKDGraphingListId, kKDGraphingCellWidthUnits, kKDGraphingCellHeightUnits, 1), panel(owner)
{
    // LayoutControls() multiplies this by the cell height to decide whether the column needs its
    // scroll bar.
    entryCount = 6;
}

unsigned KDGraphingList::SlotCount() const
{
    return KDPanelHasCatalogue(catalogue) ? KDSymbolLibrary::GetFactoryCount(catalogue) : 0;
}

bool KDGraphingList::HasEntry(unsigned slot) const
{
    // The slot is compared with the count before the library is asked, and a null factory inside
    // the count still means no entry.
    return KDPanelHasCatalogue(catalogue) && slot < SlotCount() && KDSymbolLibrary::GetFactory(catalogue, slot);
}

const char* KDGraphingList::EntryName(unsigned slot) const
{
    KDSymbolFactory* factory = HasEntry(slot) ? KDSymbolLibrary::GetFactory(catalogue, slot) : nullptr;
    return factory ? factory->GetName() : "";
}

void KDGraphingList::DrawEntry(unsigned slot, LPaintContext& context, float width, float height) const
{
    if (KDSymbolFactory* factory = HasEntry(slot) ? KDSymbolLibrary::GetFactory(catalogue, slot) : nullptr)
        factory->DrawIcon(context, width, height);
}

KDSymbolFactory* KDGraphingList::GetCatalogueObject(int index) const
{
    return GetCatalogueObject(catalogue, index);
}

KDSymbolFactory* KDGraphingList::GetCatalogueObject(unsigned from, int index) const
{
    if (index < 0) return nullptr;
    // The choice is counted here, so callers that only need the factory and no count go to the
    // library directly.
    LAppUsageStatsChoice("graphtype", index);
    if (!KDPanelHasCatalogue(from) || unsigned(index) >= KDSymbolLibrary::GetFactoryCount(from)) return nullptr;
    return KDSymbolLibrary::GetFactory(from, unsigned(index));
}

// The lookup is made for its usage count alone and its result dropped; the grid's own handler then
// takes the click.
void KDGraphingList::EvLButtonDown(int x, int y)
{
    (void)GetCatalogueObject(hovered);
    KDPanelGrid::EvLButtonDown(x, y);
}

void KDGraphingList::Arm()
{
    panel.MakeCatalogueObject();
}

// --- The panel ---

KDGraphingPanel::KDGraphingPanel(MainDialog* owner)
    : LEmbeddedWindow(false, false, false), pOwner(owner), title(*this), list(*this)
{
}

// Both paint controls are taken down in this body, before the members title and list and then the
// window base are destroyed.
KDGraphingPanel::~KDGraphingPanel()
{
    list.DestroyPaintControl();
    title.DestroyPaintControl();
}

void KDGraphingPanel::InitDialog()
{
    (void)LMacWindowAddPaintControl(*this, kKDGraphingTitleId);
    title.Init(*this, kKDGraphingTitleId);
    (void)LMacWindowAddPaintControl(*this, kKDGraphingListId);
    list.Init(*this, kKDGraphingListId);
    AddVScrollBar(kKDGraphingScrollBarId);
    // This range is a start value; LayoutControls() sets the real one once the column is taller
    // than its space.
    SBInit(kKDGraphingScrollBarId, 0, 100);
    // The bar is registered under its own id, the one Command() compares with to follow the scroll
    // position.
    HandleVSBChange(kKDGraphingScrollBarId, kKDGraphingScrollBarId);
    ShowControl(kKDGraphingScrollBarId, true);
}

void KDGraphingPanel::Command(int id, int detail)
{
    if (id >= kKDCommandCatalogueFirst && id <= kKDCommandCatalogueLast) {
        const int c = id - kKDCommandCatalogueFirst;
        // Choosing the catalogue already shown ends here, without a new layout or redraw.
        if (c == title.catalogue) return;
        title.catalogue = c;
        list.SetCatalogue(c);
        if (hView) RelayoutWindow();
        title.Update();
        list.Update();
        return;
    }
    if (id == kKDGraphingScrollBarId) {
        list.scrollOffset = SBGetPosition(kKDGraphingScrollBarId);
        list.Update();
        return;
    }
    LEmbeddedWindow::Command(id, detail);
}

void KDGraphingPanel::LayoutControls(int x, int y, int width, int height)
{
    const int t = title.MapCharacterUnitsToPixelsY(kKDGraphingTitleHeightUnits);
    const int rows = list.CellHeight() * int(list.entryCount);
    int w = width;
    // With a title of 20, a height of 320 and six cells of 60, 360 exceeds the 300 left, so the
    // bar appears with range 360 and thumb 300. At a height of 400 there are 380 left and it is
    // hidden.
    if (rows > height - t) {
        const int bar = GetScrollBarWidthPixels();
        SBSetRange(kKDGraphingScrollBarId, 0, rows);
        SBSetThumb(kKDGraphingScrollBarId, height - t);
        w -= bar;
        MoveControlPixels(kKDGraphingScrollBarId, w + 1, y, bar, height);
        ShowControl(kKDGraphingScrollBarId, true);
    } else {
        ShowControl(kKDGraphingScrollBarId, false);
        // Back to 0, so that a column scrolled earlier is not left shifted once it all fits.
        SBSetPosition(kKDGraphingScrollBarId, 0);
    }
    list.scrollOffset = SBGetPosition(kKDGraphingScrollBarId);
    MoveControlPixels(kKDGraphingTitleId, x, y, w, t);
    MoveControlPixels(kKDGraphingListId, x + 2, y + t, w, height - t);
}

void KDGraphingPanel::ShowGraphCatalogue()
{
    title.catalogue = int(kKDGraphCatalogue);
    list.SetCatalogue(int(kKDGraphCatalogue));
    // Before the window exists only the catalogue number is kept; the steps below work on its
    // controls.
    if (!hView) return;
    UpdateTool(list.tooltip, kKDGraphingListId, "", nullptr, nullptr, 0);
    RelayoutWindow();
    title.Update();
    list.Update();
}

int KDGraphingPanel::SelectedKind() const
{
    return list.selected;
}

void KDGraphingPanel::ArmFactory(KDSymbolFactory* factory, GraphData* rows, uint64_t n)
{
    KDDocumentWindow* document = pOwner ? pOwner->currentDocumentWindow : nullptr;
    if (!document || !factory || factory->GetType() != 1) return;
    // The rows go in before the tool is armed, so the editor receives a factory already told of
    // its table. A choice from the list passes nullptr and 0 rather than skipping the call.
    factory->LoadGraphData(rows, n);
    KDPanelArmSymbolTool(document->editor, factory);
}

void KDGraphingPanel::MakeCatalogueObject()
{
    if (!pOwner || !pOwner->currentDocumentWindow) return;
    const int index = list.selected;
    const bool present = index >= 0 && list.HasEntry(unsigned(index));
    KDSymbolFactory* factory = present ? KDSymbolLibrary::GetFactory(list.catalogue, unsigned(index)) : nullptr;
    ArmFactory(factory, nullptr, 0);
}

void KDGraphingPanel::MakeCatalogueObject(int catalogue, int index, GraphData* rows, uint64_t n)
{
    // Tested here as well as in ArmFactory(), because the lookup below would otherwise count a
    // choice that cannot be armed.
    if (!pOwner || !pOwner->currentDocumentWindow || catalogue < 0) return;
    ArmFactory(list.GetCatalogueObject(unsigned(catalogue), index < 0 ? 0 : index), rows, n);
}

bool KDGraphingPanel::OpenCSVFile(LSizedArray<GraphData>& table)
{
    char documents[kLFilePathSize] = {};
    if (!LFile::GetUserDocumentsFolder(documents)) documents[0] = 0;
    // The dialog starts from this buffer, and the same buffer is stored after files were chosen; a
    // cancelled dialog leaves the setting alone.
    char folder[kLFilePathSize] = {};
    (void)_LUserSettingGetString("Settings", "GraphDefaultFolder", documents, folder);
    LFile::BrowseMultiplePaths paths;
    // A label and its pattern, each ended by a zero byte; the literal's own terminator leaves an
    // empty string at the end.
    static const char kFilter[] = "CSV file (.csv)\0*.csv\0";
    if (!LFile::BrowseMultipleReadFiles(hView, paths, "Open", folder, kFilter, ".csv", nullptr, nullptr, nullptr))
        return false;
    (void)LUserSettingSetString("Settings", "GraphDefaultFolder", folder);
    LStringLongTemplate<char> message;
    // The files are read in turn into the same table, each accepted one replacing the one before,
    // so the last remains. The first refusal shows its message and ends the run.
    for (uint64_t i = 0; i < paths.GetCount(); ++i) {
        if (KDReadGraphCSVFile(paths.Get(i), table, message)) continue;
        LAlert alert(hView, message.GetBuffer(), "Load CSV File");
        LAlert::CopyText(alert.button1Text, "OK");
        (void)alert._Run();
        return false;
    }
    return true;
}
