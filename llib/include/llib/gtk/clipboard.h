// The system clipboard for text: copy RTF and plain text as flavours of one offer, test what the
// clipboard holds, and paste RTF or plain text.
#pragma once

#include "llib/gen/stringlong.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

// The clipboard target RTF is offered and accepted under.
extern const char* const kLClipboardRTFTarget;

// One copy or paste operation. The view it is made on is not used.
class LClipboard {
public:
    explicit LClipboard(GtkWidget* view = nullptr) { (void)view; }
    ~LClipboard() = default;

    // The first call empties the offer that later renders fill; later calls do nothing. Nothing
    // happens when there is no clipboard (no display).
    void StartCopyOperation();
    bool Close() { return true; }

    [[nodiscard]] static bool HasRTF();
    [[nodiscard]] static bool HasText();
    // Replaces out by the clipboard's RTF, cut at its first NUL; false (out untouched) when it
    // holds none.
    [[nodiscard]] static bool PasteRTF(LStringLongTemplate<char>& out);
    // Empties out, then fills it with the clipboard's text as UTF-8, cut at its first NUL;
    // false when it holds none.
    [[nodiscard]] static bool PasteText(LStringLongTemplate<char>& out);

    bool copyStarted = false;
};

// Add a flavour to the offer of the current copy: RTF, or plain text (every text target).
void LClipboardRenderRTF(const char* rtf);
void LClipboardRenderText(const char* text);
// One copy holding both the RTF and the plain text.
void LClipboardCopyRTF(const char* rtf, const char* plainText);
[[nodiscard]] bool LClipboardHasText();
