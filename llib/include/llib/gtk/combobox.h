// Combo boxes: an editable text field with a drop-down list of entries. The entries live in the
// box's manager; separators are entries of a fixed dash text. A row is a position in the list
// (separators included); an entry index counts only the rows that are not separators.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "llib/gtk/window.h"

class LGuiCocoaImage;

// The text of a separator row: 30 hyphens.
extern const char* const kLComboBoxSeparatorText;

// The message shown when a numeric box refuses a typed text.
extern const char* const kLComboBoxNumberOnlyMessage;

// The rows of a box, and the commands it sends on opening and choosing.
class LCocoaComboBoxManager {
public:
    LCocoaComboBoxManager(GtkWidget* comboBox, LMacWindow* window);  // initWithComboBox:llibWindow:
    ~LCocoaComboBoxManager();
    LCocoaComboBoxManager(const LCocoaComboBoxManager&) = delete;
    LCocoaComboBoxManager& operator=(const LCocoaComboBoxManager&) = delete;

    // Each answers the row; a text already in the list answers its row and adds nothing.
    int addItem(const char* text);
    int addItem(const char* text, uint64_t data);
    // An image index above 0 on a box without images fails with -1.
    int addItem(const char* text, uint64_t data, int image, int selectedImage);
    // Row below 0 fails with -1; at or past the end appends.
    int insertItem(const char* text, int row);
    int insertItem(const char* text, int row, uint64_t data, int image, int selectedImage);
    // Selects the row when none is selected.
    void reloadAndSelectItem(int row);
    void addSeparator();
    void deleteItemAtIndex(int entry);
    void deleteAllItems();
    void selectItemWithText(const char* text);
    void selectItemAtIndex(int entry);
    // The entry of the selected row; -1 for none or a separator row.
    int getSelecteditem() const;
    // 260-byte buffers.
    void getCurrentText(char* buffer) const;
    void getItemText(char* buffer, int index, bool skipSeparators) const;
    void setCurrentText(const char* text);
    void setItemData(uint64_t data, int entry);
    uint64_t getItemDataAtIndex(int entry) const;
    // The first row with exactly the text, or -1.
    int getItemWithText(const char* text) const;
    int getItemCount() const;
    // The pictures of an extended row: indices into the image list.
    void setImageForItem(int entry, int image, int selectedImage);
    // The image list of extended entries: count pictures owned by the caller, kept while the
    // box lives.
    void setImageList(const LGuiCocoaImage* images, int count)
    {
        pImageList = images;
        nImages = images && count > 0 ? count : 0;
    }

    // Data source answers.
    int numberOfItems() const { return int(arrItems.size()); }
    // The row's text into a 260-byte buffer; "" outside the list.
    void objectValueForItemAtIndex(int row, char* buffer) const;

    int dropdownCommand() const { return _dropdownCommand; }
    void setDropdownCommand(int command) { _dropdownCommand = command; }
    int selectionChangeCommand() const { return _selectionChangeCommand; }
    void setSelectionChangeCommand(int command) { _selectionChangeCommand = command; }
    int separatorCount() const { return nSeparators; }

    // Delegate answers: the list is about to open; the selected row changed; the number check
    // refused a text.
    void comboBoxWillPopUp();
    void comboBoxSelectionDidChange();
    void didFailToValidatePartialString(const char* error);
    // The end-of-editing observer: a typed text joins the list once.
    void controlTextDidEndEditing();

private:
    struct Item {
        std::string text;
        uint64_t data = 0;
        bool extended = false;
        int image = -1;
        int imageSelected = -1;
    };

    int rowOfEntry(int entry) const;
    int appendItem(const Item& item);
    void insertRow(const Item& item, int row);
    void removeRow(int row);

    GtkWidget* cmbBox;                                   // not owned
    LMacWindow* pWindow;                                 // not owned
    std::vector<Item> arrItems;                          // the rows in order
    const LGuiCocoaImage* pImageList = nullptr;           // not owned; none unless set
    int nImages = 0;
    int nSeparators = 0;
    int _dropdownCommand = -1;
    int _selectionChangeCommand = -1;
};

// The box view (a GtkComboBox with an entry).
bool LIsCocoaComboBoxImpl(GtkWidget* view);
GtkWidget* LCocoaComboBoxImplNew(double x, double y, double w, double h, LMacWindow* window);
// The tag becomes id.
void LCocoaComboBoxImplSetID(GtkWidget* view, int id);
// Null for other views.
LCocoaComboBoxManager* LCocoaComboBoxImplGetManager(GtkWidget* view);
GtkWidget* LCocoaComboBoxImplGetEntry(GtkWidget* view);
// Typed text must be one unsigned decimal number.
void LCocoaComboBoxImplSetIsNumeric(GtkWidget* view, bool numeric);
bool LCocoaComboBoxImplIsNumeric(GtkWidget* view);
void LCocoaComboBoxImplSetIsExtended(GtkWidget* view, bool extended);
bool LCocoaComboBoxImplIsExtended(GtkWidget* view);
// Shown while the text is empty.
void LCocoaComboBoxImplSetPrompt(GtkWidget* view, const char* prompt);
// Replaces the selected part of the text with text and selects what was inserted.
void LCocoaComboBoxImplPasteTextOverSelection(GtkWidget* view, const char* text);
// Selects the characters from first to last, both included.
void LCocoaComboBoxImplSelectTextFromIndex(GtkWidget* view, int first, int last);
