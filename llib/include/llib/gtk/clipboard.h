// The system clipboard (the CLIPBOARD selection): a copy is one offer of flavours (text, RTF,
// named private formats), each put at once or promised and made when a reader asks for it;
// pastes of text, RTF, raster images and private formats; the render handler that answers
// promises; and a monitor that tells a main window when the clipboard changes. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "llib/gen/list.h"
#include "llib/gen/stringlong.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;
class LImageBuffer;
class LWindow;
class LMainWindow;

// The clipboard target RTF is offered and accepted under.
extern const char* const kLClipboardRTFTarget;

enum LClipboardFormat : int {
    kLClipboardFormatText = 0,
    kLClipboardFormatRTF = 1,
    kLClipboardFormatFileURL = 2,
    kLClipboardFormatImage = 3,
    kLClipboardFormatCustom = 4,
};

// The format a request for target is answered in: text, RTF, image and file-list targets by
// their kind, every other name as a custom format.
[[nodiscard]] LClipboardFormat LClipboardFormatFromTarget(const char* target);

// One copy or paste operation. The view it is made on is not used.
class LClipboard {
public:
    explicit LClipboard(GtkWidget* view = nullptr) { (void)view; }
    ~LClipboard() = default;

    // The first call empties the offer that later renders fill; later calls do nothing. Nothing
    // happens when there is no clipboard (no display).
    void StartCopyOperation();
    bool Close() { return true; }

    // Puts size bytes under the target name in the current offer (a promise of that name is
    // fulfilled); false only when name is null or empty.
    static bool RenderCustomFormat(const void* data, unsigned long size, const char* name);
    // Starts the copy, then promises the target name: its data is asked of the render handler
    // when a reader first wants it. False for a null or empty name or without a clipboard.
    bool SetCopyAvailableCustomFormat(const char* name);

    [[nodiscard]] static bool HasRTF();
    [[nodiscard]] static bool HasText();
    // A PNG, JPEG, JPEG 2000, TIFF or BMP target is offered.
    [[nodiscard]] static bool HasImage();
    // The target name is offered; false for a null or empty name.
    [[nodiscard]] static bool HasCustomFormat(const char* name);
    [[nodiscard]] static bool HasAppleFormat(const char* type) { return HasCustomFormat(type); }
    // Replaces out by the clipboard's RTF, cut at its first NUL; false (out untouched) when it
    // holds none.
    [[nodiscard]] static bool PasteRTF(LStringLongTemplate<char>& out);
    // Empties out, then fills it with the clipboard's text as UTF-8, cut at its first NUL;
    // false when it holds none.
    [[nodiscard]] static bool PasteText(LStringLongTemplate<char>& out);
    // Decodes the first offered image type, in the order PNG, JPEG, JPEG 2000, TIFF, BMP, that
    // decodes; out is replaced only by a valid image.
    [[nodiscard]] static bool PasteImage(LImageBuffer& out);
    // The bytes of the target name; false (out untouched) when it is not offered, its data
    // cannot be had or the array cannot be allocated.
    [[nodiscard]] static bool PasteCustomFormat(LSizedArray<unsigned char>& out, const char* name);

    bool copyStarted = false;
};

// The targets the clipboard offers, as one answer of its owner.
class LClipboardTargets {
public:
    std::vector<std::string> names;

    [[nodiscard]] bool Has(const char* name) const;
    [[nodiscard]] bool HasRTF() const;
    [[nodiscard]] bool HasText() const;
    // A PNG, JPEG, JPEG 2000, TIFF or BMP target.
    [[nodiscard]] bool HasImage() const;
};

// Asks the clipboard's owner for its targets without waiting for the answer: done is called
// from the main loop when it comes (at once when this process owns the clipboard), with no
// targets when no owner answered or there is no clipboard.
void LClipboardRequestTargets(std::function<void(const LClipboardTargets&)> done);
// The same answer waited for, through a nested main loop.
[[nodiscard]] LClipboardTargets LClipboardWaitForTargets();

// Add a flavour to the offer of the current copy: RTF, or plain text (every text target).
void LClipboardRenderRTF(const char* rtf);
void LClipboardRenderText(const char* text);
// One copy holding both the RTF and the plain text.
void LClipboardCopyRTF(const char* rtf, const char* plainText);
// True while a read of the clipboard waits for its owner, running a nested main loop.
bool LClipboardIsWaiting();
[[nodiscard]] bool LClipboardHasText();
// Counts the changes this process made to the clipboard (offers put, offers cleared); a reader
// that keeps what the clipboard holds can tell its copy is stale without asking the clipboard.
[[nodiscard]] unsigned long LClipboardLocalChangeCount();

// The mix-in of a main window that makes promised data when a reader asks for it. One handler
// is installed at a time.
class LClipboardRenderHandler {
public:
    LClipboardRenderHandler() = default;
    virtual ~LClipboardRenderHandler();
    LClipboardRenderHandler(const LClipboardRenderHandler&) = delete;
    LClipboardRenderHandler& operator=(const LClipboardRenderHandler&) = delete;

    // Render one promised target now, through the render calls; name is the target for a
    // custom format and "" otherwise. True when it rendered.
    virtual bool EvClipboardRender(LClipboardFormat format, const char* name)
    {
        (void)format;
        (void)name;
        return false;
    }
    // Render every target this owner has promised.
    virtual void EvClipboardRenderAll() {}

    // Makes this the handler that promises are asked of.
    void ClipboardRenderInit(LWindow& window);
    // Renders every promise still outstanding, hands the offer to the clipboard manager so that
    // it outlives the program, and stops answering. The clipboard is not emptied.
    void ClipboardRenderDestroy(LWindow& window);

    static bool RenderCustomFormat(const void* data, unsigned long size, const char* name)
    {
        return LClipboard::RenderCustomFormat(data, size, name);
    }
};

// Tells a main window that the clipboard's owner changed (EvClipboardChanged). Made on the main
// window, not owned; nothing is watched until scheduleEventMonitorHandle.
class LCocoaPasteBoard {
public:
    explicit LCocoaPasteBoard(LMainWindow* mainWindow);
    ~LCocoaPasteBoard();
    LCocoaPasteBoard(const LCocoaPasteBoard&) = delete;
    LCocoaPasteBoard& operator=(const LCocoaPasteBoard&) = delete;

    // Starts watching (once).
    void scheduleEventMonitorHandle();
    // Calls EvClipboardChanged when the change count moved since the last call.
    void checkForChangesInPasteboard();

    // Owner changes seen so far.
    unsigned long changeCount = 0;
    unsigned long lastChangeCount = 0;

private:
    LMainWindow* pMainWindow;  // not owned
    unsigned long nOwnerChangeHandler = 0;
};
