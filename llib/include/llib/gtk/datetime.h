// The date-time picker: a field holding a local date and time, written "YYYY-MM-DD HH:MM:SS".
// A user's change sends the command registered under keyCmdDTPChanged; changes made by the
// program send nothing. Text that is not a valid date and time is refused and the field shows
// its value again.
#pragma once

#include <cstdint>

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

class LMacWindow;

extern const char* const keyCmdDTPChanged;

// Frame in points of the parent; starts at the current date and time.
GtkWidget* LCocoaDateTimeImplNew(double x, double y, double w, double h, LMacWindow* window);
bool LIsCocoaDateTimeImpl(GtkWidget* view);
void LCocoaDateTimeImplSetID(GtkWidget* view, int id);
// Seconds since 1970-01-01 UTC.
void LCocoaDateTimeImplSetDateTime(GtkWidget* view, int64_t seconds);
int64_t LCocoaDateTimeImplGetDateTime(GtkWidget* view);
// Takes the field's text as the user's edit; false when it is refused.
bool LCocoaDateTimeImplCommitText(GtkWidget* view);
