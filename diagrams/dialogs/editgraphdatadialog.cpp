/*
 * Lets the user edit the table and series colours of a chart and records the result as one
 * undoable command. InitDialog reads the chart into rows and colours and spreads them over the
 * fields; on OK, ReadFields checks the fields and builds rows again, and CmOk compares these with
 * the opening rows to decide whether there is anything to write. Row 0 of a table carries the
 * series names as its values, and each later row carries a category label and its values. A pie or
 * doughnut has one value per category, so there the series slots stand for the rows and the
 * category controls are switched off. The window can outlive its chart, so CmOk looks the chart up
 * in the document before it touches it.
 */
#include "dialogs/editgraphdatadialog.h"

#include <cstdio>
#include <cstring>

#include "catalogues/symbol_graph.h"
#include "dialogs/colorcontrols.h"
#include "dialogs/objectpropertiesdialog.h"
#include "editor.h"
#include "llib/gtk/input.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gui/richtextarea.h"

// --- The command ---

void KDApplyGraphTable(KDSymbolGraph* chart, const LGuiColorAlpha* colours, uint64_t colourCount, GraphData* rows,
                       uint64_t n)
{
    if (!chart) return;
    chart->WriteGraphColor(colours, colourCount);
    LRichTextArea x, y;
    // The titles are read before the rows are replaced and put back afterwards, so they survive
    // whatever UpdateGraphData does to them.
    chart->GetAxisTitles(x, y);
    chart->UpdateGraphData(rows, n);
    chart->SetAxisTitles(&x, &y);
}

// Takes the old rows and colours from the chart itself, so it must be built before the new table
// is applied; built later, Undo would restore the new table. The new rows are copied, and the
// caller keeps its own.
EditGraphCommand::EditGraphCommand(KDSymbolGraph* chart, GraphData* rows, uint64_t n, const LGuiColorAlpha* colours)
    : pChart(chart)
{
    // Without a chart the arrays stay empty, and Execute and Undo do nothing because
    // KDApplyGraphTable returns at once.
    if (!chart) return;
    chart->ReadGraphData(arOldRows);
    chart->ReadGraphColor(arOldColors);
    KDGraphDataCopyRows(arNewRows, rows, n);
    nNewRowCount = arNewRows.size;
    arNewColors.SetArrayCapacity(arOldColors.size);
    arNewColors.size = arOldColors.size;
    // The chart's present colour count decides the length: a non-null colours must hold at least
    // that many entries, and null keeps the old colours.
    for (uint64_t i = 0; i < arOldColors.size; ++i) arNewColors[i] = colours ? colours[i] : arOldColors[i];
}

EditGraphCommand::~EditGraphCommand() = default;

void EditGraphCommand::Execute()
{
    KDApplyGraphTable(pChart, arNewColors.data, arNewColors.size, arNewRows.data, nNewRowCount);
}

void EditGraphCommand::Undo()
{
    // The old row count goes along with the rows, so an edit that added or removed categories is
    // undone in size as well.
    KDApplyGraphTable(pChart, arOldColors.data, arOldColors.size, arOldRows.data, arOldRows.size);
}

KDCommand* KDEditGraphCommandUndo(KDSymbolGraph* chart, GraphData* rows, uint64_t n, LGuiColorAlpha* colours)
{
    return new EditGraphCommand(chart, rows, n, colours);
}

// --- The dialog ---

namespace {

// With the terminating zero this fills the 260-byte label buffers that the fields are read into.
constexpr size_t kKDGraphLabelBytes = 259;

// Label and name inputs take no more than a row label holds.
bool KDGraphLabelFits(LWindow&, const char* text)
{
    // The limit counts bytes, not characters: 130 two-byte characters make 260 bytes and are
    // refused.
    return strlen(text) <= kKDGraphLabelBytes;
}

// The catalogue indexes of the pie and the doughnut.
bool KDIsCircularChart(const KDSymbolGraph* chart)
{
    const KDSymbolFactory* factory = chart->GetFactory();
    const unsigned index = factory ? factory->GetIndexInCatalogue() : 0;
    return index == 2 || index == 3;
}

const char* KDRowValue(const GraphData& row, uint64_t k)
{
    // A row may hold fewer values than there are series; the gap then reads as empty text instead
    // of running past the row.
    return k < row.values.GetCount() ? row.values[k] : "";
}

void KDAddToken(GraphData& row, const char* begin, const char* end)
{
    // The token lies inside a longer text and has no terminator of its own, so one extra byte is
    // reserved for it: "12" takes three bytes.
    char* slot = row.values.Add(uint64_t(end - begin) + 1);
    memcpy(slot, begin, size_t(end - begin));
    slot[end - begin] = 0;
}

// Compares the values as text, not as numbers, so "7" and "07" count as different tables.
bool KDTablesEqual(const LSizedArray<GraphData>& a, const LSizedArray<GraphData>& b)
{
    if (a.size != b.size) return false;
    for (uint64_t r = 0; r < a.size; ++r) {
        if (strcmp(a[r].label, b[r].label) != 0) return false;
        if (a[r].values.GetCount() != b[r].values.GetCount()) return false;
        for (uint64_t k = 0; k < a[r].values.GetCount(); ++k)
            if (strcmp(a[r].values[k], b[r].values[k]) != 0) return false;
    }
    return true;
}

}  // namespace

KDEditGraphDataDialog::KDEditGraphDataDialog(KDEditor* editor, KDSymbolGraph* chart, unsigned categoryLimit,
                                             unsigned seriesLimit)
    : pEditor(editor), pChart(chart), nCategoryLimit(categoryLimit), nSeriesLimit(seriesLimit)
{
    // The control ids leave room for twelve slots of each.
    if (nCategoryLimit > 12) nCategoryLimit = 12;
    // Both limits end up between 2 and 12. The lower bound leaves the count lists at least one
    // entry, since the category list, and the series list of a pie or doughnut, start at 2.
    if (nSeriesLimit > 12) nSeriesLimit = 12;
    if (nCategoryLimit < 2) nCategoryLimit = 2;
    if (nSeriesLimit < 2) nSeriesLimit = 2;
}

KDEditGraphDataDialog::~KDEditGraphDataDialog()
{
    // Closes a window that is still open as a cancel; bClosing prevents a second Close when the
    // destructor runs during one.
    if (hView && !bClosing) Close(kCmdCancel);
    arSwatches.SetArrayCapacity(0);
    arSwatches.size = 0;
}

void KDEditGraphDataDialog::InitDialog()
{
    // Each early return from here to the colour check leaves bFieldsBuilt false, and CmOk then
    // returns without reading any field or writing to the chart.
    if (!pChart) return;
    pChart->ReadGraphData(arOpeningRows);
    if (arOpeningRows.size == 0) return;
    pChart->ReadGraphColor(arColors);
    if (arColors.size != nCategoryLimit) return;
    bFieldsBuilt = true;

    bCircular = KDIsCircularChart(pChart);
    // Row 0 is the header, so a doughnut of four rows has three slices, each taking a series slot.
    // Other charts have one series per value in the header row.
    nSeriesCount = bCircular ? arOpeningRows.size - 1 : arOpeningRows[0].values.GetCount();
    nRows = arOpeningRows.size;
    arSwatches.SetArrayCapacity(nSeriesLimit);
    arSwatches.size = nSeriesLimit;

    char text[64];
    LInputFlags plain;
    LToolTip tip;
    AddStatic(kKDGraphDataCategoryCountText, "Number of categories:");
    AddPullDownList(kKDGraphDataCategoryList);
    for (unsigned n = 2; n <= nCategoryLimit; ++n) {
        snprintf(text, sizeof text, "%u", n);
        (void)PDLAddString(kKDGraphDataCategoryList, text);
    }
    for (unsigned i = 0; i < nCategoryLimit; ++i) {
        snprintf(text, sizeof text, "Category Label %u:", i + 1);
        AddStatic(kKDGraphDataCategoryLabelText + int(i), text);
        AddInput(kKDGraphDataCategoryLabel + int(i), plain);
        HandleEditControlFilter(kKDGraphDataCategoryLabel + int(i), KDGraphLabelFits);
    }
    // A table beyond the lists' range shows at their nearest entry.
    const uint64_t categories = nRows - 1;
    // Turns a count into a list entry, clamped to the list's range: with first 2 and last 12, a
    // count of 5 gives entry 3, 15 gives entry 10 and 1 gives entry 0.
    auto entry = [](uint64_t count, uint64_t first, unsigned last) {
        const uint64_t c = count < first ? first : (count > last ? last : count);
        return int(c - first);
    };
    if (!bCircular) {
        PDLSetCurSel(kKDGraphDataCategoryList, entry(categories, 2, nCategoryLimit));
    } else {
        // In a pie or doughnut the series list sets the number of categories, so this list has
        // nothing to choose.
        EnableControl(GetControlHandle(hView, kKDGraphDataCategoryList), false);
        EnableControl(GetControlHandle(hView, kKDGraphDataCategoryCountText), false);
    }

    LInputFlags values;
    values.bNumberOnly = bCircular;
    for (unsigned i = 0; i < nSeriesLimit; ++i) {
        const int id = kKDGraphDataSeriesColor + int(i);
        (void)LMacWindowAddPaintControl(*this, id);
        KDColorBoxControl& swatch = arSwatches[i];
        // The command equals the control id, which lets Command find the slot by subtracting
        // kKDGraphDataSeriesColor.
        swatch.changedCommand = id;
        swatch.Init(*this, id);
        // There is one colour per possible category, which can be fewer than the series slots;
        // with 8 colours and 12 slots, slots 8 to 11 show colour 7.
        const LGuiColorAlpha& c = arColors[i < arColors.size ? i : arColors.size - 1];
        swatch.SetColor(LGuiColor(c.red, c.green, c.blue));
        AddInput(kKDGraphDataSeriesValues + int(i), values);
        UpdateTool(tip, kKDGraphDataSeriesValues + int(i),
                   bCircular ? "Input single graph value per category" : "Space-separated graph values per category",
                   nullptr, nullptr, 0);
        AddInput(kKDGraphDataSeriesName + int(i), plain);
        HandleEditControlFilter(kKDGraphDataSeriesName + int(i), KDGraphLabelFits);
        snprintf(text, sizeof text, "Series %u Data:", i + 1);
        AddStatic(kKDGraphDataSeriesValuesText + int(i), text);
    }

    if (!bCircular) {
        for (unsigned i = 0; i < nCategoryLimit && i + 1 < nRows; ++i)
            SetEditText(kKDGraphDataCategoryLabel + int(i), arOpeningRows[i + 1].label);
        EnableCategorySlots(unsigned(categories < nCategoryLimit ? categories : nCategoryLimit), false);
    } else {
        EnableCategorySlots(0, true);
    }

    AddStatic(kKDGraphDataSeriesCountText, "Number of series:");
    AddPullDownList(kKDGraphDataSeriesList);
    for (unsigned n = bCircular ? 2 : 1; n <= nSeriesLimit; ++n) {
        snprintf(text, sizeof text, "%u", n);
        (void)PDLAddString(kKDGraphDataSeriesList, text);
    }
    PDLSetCurSel(kKDGraphDataSeriesList, entry(nSeriesCount, bCircular ? 2 : 1, nSeriesLimit));

    // Turns the table on its side: rows are categories but a field is a series. Rows with the
    // values 3 4 and 5 6 show as "3 5" for the first series and "4 6" for the second.
    for (unsigned k = 0; k < nSeriesLimit && k < nSeriesCount; ++k) {
        LStringLongTemplate<char> line;
        if (!bCircular) {
            for (uint64_t r = 1; r < nRows; ++r) {
                if (r > 1) line.Append(" ");
                line.Append(KDRowValue(arOpeningRows[r], k));
            }
            SetEditText(kKDGraphDataSeriesName + int(k), KDRowValue(arOpeningRows[0], k));
        } else {
            line = KDRowValue(arOpeningRows[k + 1], 0);
            SetEditText(kKDGraphDataSeriesName + int(k), arOpeningRows[k + 1].label);
        }
        SetEditText(kKDGraphDataSeriesValues + int(k), line.GetBuffer());
    }
    EnableSeriesSlots(unsigned(nSeriesCount < nSeriesLimit ? nSeriesCount : nSeriesLimit));

    // The opening table of a pie or doughnut in the form OK builds from the fields.
    if (bCircular) {
        // Rebuilt from the fields rather than from the chart, so that the comparison in CmOk meets
        // the same header label, names and text that ReadFields produces. Otherwise a mere
        // difference in form would count as an edit. The fields must be filled by now.
        LSizedArray<GraphData> rebuilt;
        rebuilt.SetArrayCapacity(nRows);
        rebuilt.size = nRows;
        rebuilt[0].SetLabel("Categories");
        char label[260];
        for (uint64_t j = 1; j < nRows; ++j) {
            // Rows past the last slot read that slot again, which keeps the control id in range:
            // with 12 slots, row 14 reads slot 11.
            const int slot = int(j - 1 < nSeriesLimit ? j - 1 : nSeriesLimit - 1);
            GetEditText(kKDGraphDataSeriesName + slot, label);
            rebuilt[0].values.Add(label);
            rebuilt[j].SetLabel(label);
            LStringLongTemplate<char> value;
            GetEditText(kKDGraphDataSeriesValues + slot, value);
            rebuilt[j].values.Add(value.GetBuffer());
        }
        arOpeningRows.Assign(rebuilt);
    }

    // A stored table beyond the lists' range (only a file can hold one) shows cut to them: OK
    // without an edit then leaves it as it is.
    const bool beyond = bCircular ? (nSeriesCount < 2 || nSeriesCount > nSeriesLimit)
                                  : (categories < 2 || categories > nCategoryLimit || nSeriesCount < 1 ||
                                     nSeriesCount > nSeriesLimit);
    if (beyond) {
        LSizedArray<GraphData> shown;
        // No tips here, as the user has not entered anything yet. If the fields don't pass the
        // checks, the opening rows stay as they are.
        if (ReadFields(shown, false)) arOpeningRows.Assign(shown);
    }

    AddOkCancel();
    SetCaption("Edit Graph Data");
}

// Switches label and input together. Slots past count keep their text, so raising the count again
// brings it back.
void KDEditGraphDataDialog::EnableCategorySlots(unsigned count, bool allOff)
{
    for (unsigned i = 0; i < nCategoryLimit; ++i) {
        const bool on = !allOff && i < count;
        EnableControl(GetControlHandle(hView, kKDGraphDataCategoryLabelText + int(i)), on);
        EnableControl(GetControlHandle(hView, kKDGraphDataCategoryLabel + int(i)), on);
    }
}

// The swatch is hidden rather than greyed. Text in the disabled slots stays, but ReadFields stops
// at the chosen count and ignores it.
void KDEditGraphDataDialog::EnableSeriesSlots(unsigned count)
{
    for (unsigned i = 0; i < nSeriesLimit; ++i) {
        const bool on = i < count;
        EnableControl(GetControlHandle(hView, kKDGraphDataSeriesValuesText + int(i)), on);
        EnableControl(GetControlHandle(hView, kKDGraphDataSeriesValues + int(i)), on);
        EnableControl(GetControlHandle(hView, kKDGraphDataSeriesName + int(i)), on);
        ShowControl(kKDGraphDataSeriesColor + int(i), on);
    }
}

void KDEditGraphDataDialog::Command(int id, int detail)
{
    if (bFieldsBuilt && id == kKDGraphDataSeriesList) {
        const int e = PDLGetCurSel(kKDGraphDataSeriesList);
        // Entry 0 stands for the smallest count: entry 3 means 5 slots in a pie or doughnut and 4
        // in other charts. A negative entry means no selection and changes nothing.
        if (e >= 0) EnableSeriesSlots(unsigned(e + (bCircular ? 2 : 1)));
        return;
    }
    if (bFieldsBuilt && id == kKDGraphDataCategoryList) {
        if (bCircular) return;
        const int e = PDLGetCurSel(kKDGraphDataCategoryList);
        if (e >= 0) EnableCategorySlots(unsigned(e + 2), false);
        return;
    }
    // The upper bound is the number of swatches, so the index below stays inside arSwatches.
    if (bFieldsBuilt && id >= kKDGraphDataSeriesColor && id < kKDGraphDataSeriesColor + int(nSeriesLimit)) {
        const unsigned i = unsigned(id - kKDGraphDataSeriesColor);
        const LGuiColor c = arSwatches[i].GetColor();
        const LGuiColorAlpha chosen(c.red, c.green, c.blue, 255);
        // Picking the colour already stored is not a change, so OK can still end without adding an
        // undo step.
        if (i < arColors.size && !(chosen == arColors[i])) {
            arColors[i] = chosen;
            bColorsChanged = true;
        }
        return;
    }
    LModelessDialog::Command(id, detail);
}

// Returns false in every case, so that a check can report and fail in one statement; the tip
// appears only when ReadFields was asked for tips.
bool KDEditGraphDataDialog::Refuse(int id, const char* message)
{
    if (bShowTips) BubbleTipShow(bubbleTip, id, message, 2, nullptr);
    return false;
}

bool KDEditGraphDataDialog::CheckToken(const char* token, size_t length, int id)
{
    // Two spaces in a row produce an empty token: "3  4" is split into "3", "" and "4".
    if (length == 0)
        return Refuse(id, "Invalid format. Please verify that all input values are separated by single space only.");
    for (size_t i = 0; i < length; ++i)
        if (token[i] < '0' || token[i] > '9') return Refuse(id, "One or more input values is/are not a number.");
    // Saturates: any value past the maximum is refused whatever its length.
    long value = 0;
    // Stopping once the maximum is passed also keeps a long run of digits from overflowing value.
    for (size_t i = 0; i < length && value <= kKDGraphDataMaxValue; ++i) value = value * 10 + (token[i] - '0');
    if (value > kKDGraphDataMaxValue) {
        char message[96];
        snprintf(message, sizeof message, "One or more input exceeds maximum allowed value (%d).", kKDGraphDataMaxValue);
        return Refuse(id, message);
    }
    // Judged by value, so "000" is refused like "0".
    if (value == 0) return Refuse(id, "Input value should be non-zero.");
    return true;
}

void KDEditGraphDataDialog::Forget()
{
    // The pointers are cleared before Close, so nothing that runs during closing can reach a chart
    // or editor that has gone; IsChartInDocument answers false from here on.
    pChart = nullptr;
    pEditor = nullptr;
    if (hView && !bClosing) Close();
}

// Stops at the first field that fails and may leave rows half filled, so callers use rows only
// when the result is true.
bool KDEditGraphDataDialog::ReadFields(LSizedArray<GraphData>& rows, bool tips)
{
    bShowTips = tips;
    const int categoryEntry = PDLGetCurSel(bCircular ? kKDGraphDataSeriesList : kKDGraphDataCategoryList);
    const int seriesEntry = PDLGetCurSel(kKDGraphDataSeriesList);
    if (categoryEntry < 0 || seriesEntry < 0) return false;
    // The lists behind categoryEntry start at 2, and the header adds one row: entry 1 means 3
    // categories and 4 rows. In a pie or doughnut both entries come from the same list, so
    // seriesCount equals T - 1.
    const uint64_t T = uint64_t(categoryEntry) + 3;
    const unsigned seriesCount = unsigned(seriesEntry) + (bCircular ? 2 : 1);

    rows.SetArrayCapacity(T);
    rows.size = T;
    rows[0].SetLabel("Categories");
    char label[260];
    if (!bCircular) {
        for (uint64_t r = 1; r < T; ++r) {
            const int id = kKDGraphDataCategoryLabel + int(r - 1);
            GetEditText(id, label);
            if (!label[0]) return Refuse(id, "Missing data label.");
            rows[r].SetLabel(label);
        }
    } else {
        for (uint64_t r = 1; r < T; ++r) {
            // An empty name is not refused here, because the series loop below reads the same
            // fields and refuses it there.
            GetEditText(kKDGraphDataSeriesName + int(r - 1), label);
            rows[r].SetLabel(label);
        }
    }

    for (unsigned k = 0; k < seriesCount; ++k) {
        const int nameId = kKDGraphDataSeriesName + int(k);
        const int valuesId = kKDGraphDataSeriesValues + int(k);
        GetEditText(nameId, label);
        if (!label[0]) return Refuse(nameId, "Missing legend label.");
        rows[0].values.Add(label);

        LStringLongTemplate<char> text;
        GetEditText(valuesId, text);
        const char* begin = text.GetBuffer();
        const char* end = begin + strlen(begin);
        // Blanks at both ends are dropped so that they don't produce empty tokens; those between
        // values are left for CheckToken to judge.
        while (begin < end && static_cast<unsigned char>(*begin) >= 1 && static_cast<unsigned char>(*begin) <= 32)
            ++begin;
        while (end > begin && static_cast<unsigned char>(end[-1]) >= 1 && static_cast<unsigned char>(end[-1]) <= 32)
            --end;

        // Every token before a space, then the last one.
        uint64_t j = 1;
        const char* token = begin;
        // Here j is the row that the current token belongs to. With four rows, "4 7 9" puts 4 in
        // row 1 and 7 in row 2 and leaves the loop with j at 3 and 9 still pending, which matches
        // T - 1.
        for (const char* space; (space = static_cast<const char*>(memchr(token, ' ', size_t(end - token))));
             token = space + 1, ++j) {
            if (!CheckToken(token, size_t(space - token), valuesId)) return false;
            // Surplus tokens are still checked and counted, but not stored, as there is no row for
            // them; the message below needs the full count.
            if (!bCircular && j < T) KDAddToken(rows[j], token, space);
        }
        // Comes before the count check, which would otherwise report an empty field as one value.
        if (begin == end) return Refuse(valuesId, "Missing data value(s).");
        if (!bCircular && j != T - 1) {
            char message[160];
            snprintf(message, sizeof message,
                     "Invalid format. Please verify that number of space-separated values (%d) is equal to number of "
                     "categories (%d).",
                     int(j), int(T - 1));
            return Refuse(valuesId, message);
        }
        if (!CheckToken(token, size_t(end - token), valuesId)) return false;
        // In a pie or doughnut slot k is category k + 1; elsewhere the last token goes to the row
        // where the loop stopped.
        const uint64_t row = bCircular ? k + 1 : j;
        if (row < T) KDAddToken(rows[row], token, end);
    }

    return true;
}

bool KDEditGraphDataDialog::CmOk()
{
    if (!bFieldsBuilt) return true;
    // The document may have changed behind the window: nothing is written into a chart that
    // has gone.
    if (!IsChartInDocument()) {
        pChart = nullptr;
        pEditor = nullptr;
        return true;
    }
    // Clears the tip of an earlier failed attempt before the fields are checked again.
    if (bubbleTip.hTarget) BubbleTipHide(bubbleTip);
    LSizedArray<GraphData> rows;
    // This is the sole path that returns false; the tip then shows the field to correct.
    if (!ReadFields(rows, true)) return false;
    const uint64_t T = rows.size;
    // An unchanged table with unchanged colours adds no undo step and leaves the document alone.
    if (!bColorsChanged && KDTablesEqual(rows, arOpeningRows)) return true;
    bColorsChanged = true;
    arNewRows.Assign(rows);

    // Must precede KDApplyGraphTable below, as the command's constructor reads the table to
    // restore from the chart. The command is handed to the editor's list.
    KDCommand* command = KDEditGraphCommandUndo(pChart, arNewRows.data, T, arColors.data);
    pEditor->commands.Add(command);
    if (pEditor->mainWindow) pEditor->mainWindow->EnableControls();
    KDApplyGraphTable(pChart, arColors.data, arColors.size, arNewRows.data, T);
    pEditor->UpdateDocument();
    return true;
}

void KDEditGraphDataDialog::LayoutControls(int width, int height)
{
    const double s = GetBackingScaleFactor();
    const int m = int(8 * s), left = int(20 * s), labelWidth = int(160 * s), inputX = int(180 * s),
              inputWidth = int(160 * s);
    // The row height follows the font, rounded to the nearest pixel: a character height of 13
    // gives 15.99, so 16.
    const int R = int(fCharHeightPixels * 1.23 + 0.5);

    MoveControlPixels(kKDGraphDataCategoryCountText, left, 2 * m, labelWidth, R);
    MoveControlPixels(kKDGraphDataCategoryList, inputX, 2 * m, inputWidth, R);

    const int top = 3 * m + R;
    int last = top;
    for (int r = 0; r < 12; ++r) {
        // Two columns of six: r = 7 lands in the second row of the right-hand column. All twelve
        // places are computed whatever the limits are.
        const int y = top + (r % 6) * (m + R);
        const bool second = r >= 6;
        MoveControlPixels(kKDGraphDataCategoryLabelText + r, second ? int(2.45 * inputX) : left, y, labelWidth, R);
        MoveControlPixels(kKDGraphDataCategoryLabel + r, second ? int(3.35 * inputX) : inputX, y, inputWidth, R);
        if (y > last) last = y;
    }

    // Measured from the lowest category row. With m 8 and R 16, top is 40 and last 160, so the
    // series list sits at 200 and the first series row at 224, one margin below the list.
    const int seriesY = last + m + 2 * R;
    MoveControlPixels(kKDGraphDataSeriesCountText, left, seriesY, labelWidth, R);
    MoveControlPixels(kKDGraphDataSeriesList, inputX, seriesY, inputWidth, R);

    const int first = last + 3 * R + 2 * m;
    for (int i = 0; i < 12; ++i) {
        const int y = first + i * (m + R);
        MoveControlPixels(kKDGraphDataSeriesValuesText + i, left, y, labelWidth, R);
        MoveControlPixels(kKDGraphDataSeriesValues + i, inputX, y, int(1.75 * inputWidth), R);
        MoveControlPixels(kKDGraphDataSeriesName + i, int(2.75 * inputX), y, inputWidth, R);
        MoveControlPixels(kKDGraphDataSeriesColor + i, int(3.75 * inputX), y, int(1.15 * R), R);
    }

    LayoutOkCancelHelp(-3 * left, m, width, height - 5 * m);
}

bool KDEditGraphDataDialog::IsChartInDocument() const
{
    // The order matters: the editor must be known to be open before its document is read through
    // the pointer.
    if (!pEditor || !pChart || !KDEditorIsOpen(pEditor) || !pEditor->document) return false;
    for (ObjectChildIterator it(pEditor->document); it.current; it.Next()) {
        // Until a match is found pChart is only compared, never followed, since it may point to an
        // object that no longer exists.
        if (it.current != pChart) continue;
        // Walks up through the parents, because a chart inside a deleted group is gone too even if
        // it carries no deleted mark itself.
        for (const KDObject* o = it.current; o; o = o->pParent)
            if (o->nStates & kKDStateDeleted) return false;
        return true;
    }
    return false;
}

void KDEditGraphDataDialog::CloseIfChartGone()
{
    // After Forget both pointers are null, so a repeated call does not close the window again.
    if (!pChart && !pEditor) return;
    if (!IsChartInDocument()) Forget();
}

bool KDOpenEditGraphDataDialog(LWindow& parent, KDEditGraphDataDialog& dialog, int x, int y)
{
    // The window must exist before its scale can be asked for and its controls placed; it is shown
    // last, when size, position and layout are settled.
    if (!dialog.OpenBlankToolWindow(parent.hView, false)) return false;
    const double s = dialog.GetBackingScaleFactor();
    const int w = int(800 * s);
    // Allows 34 scaled pixels per slot of either kind: limits of 12 and 12 at scale 1 give a
    // height of 816.
    const int h = int(dialog.nCategoryLimit + dialog.nSeriesLimit) * int(34 * s);
    dialog.SizeDialogPixels(w, h);
    dialog.MoveWindowPixels(x, y);
    dialog.LayoutControls(w, h);
    dialog.ShowWindow(true);
    return true;
}
