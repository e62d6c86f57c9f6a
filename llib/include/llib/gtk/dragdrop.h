// Drag and drop on GTK: files dropped on a window reach its LDragDropHandler, and an iterator
// yields their paths; named drag formats get process-wide ids; a drop target takes drags of its
// registered formats between the toolkit's own controls; a data provider answers a drag source's
// requests with fixed bytes. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "llib/gen/list.h"
#include "llib/gen/map.h"
#include "llib/gen/stringlong.h"
#include "llib/gui/geometry.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;
struct _GdkDragContext;
typedef struct _GdkDragContext GdkDragContext;
struct _GtkSelectionData;
typedef struct _GtkSelectionData GtkSelectionData;
class LWindow;

// The id that stands for dropped files ('hfs '), carried as "text/uri-list".
constexpr unsigned int kLDragFormatFiles = 0x68667320;
extern const char* const kLDragFilesTarget;

// What a drop hands to the handler: the drag, its file list and the view it was dropped on.
struct LDroppedFileData {
    GdkDragContext* context = nullptr;
    GtkSelectionData* data = nullptr;  // the "text/uri-list" data; null yields no path
    GtkWidget* view = nullptr;
};

// The files-dropped handler of a window.
class LDragDropHandler {
public:
    virtual ~LDragDropHandler();
    virtual void EvDropFiles(LDroppedFileData& data) = 0;

    // The window's content view takes file drags (copy) and hands each drop to EvDropFiles.
    void DragDropInit(LWindow& window);
    // The view stops taking file drags.
    void DragDropDestroy(LWindow& window);

private:
    GtkWidget* pView = nullptr;  // the view this handler was set on; not referenced
};

// The local paths of the file:// entries of a dropped list, in drag order: other schemes are
// left out, and a path longer than 259 bytes is refused (counted in refused, described in
// message) rather than cut.
void LDroppedFilesCollect(GtkSelectionData* data, LStringListTemplate<char>& paths, unsigned int& refused,
                          LStringLongTemplate<char>& message);

// Yields the dropped paths: the current path is valid while index is at least 1 and at most
// count; Next moves on, and the walk ends when index passes count (an empty drop leaves it 0).
class LDroppedFilesIterator {
public:
    LDroppedFilesIterator(const LDroppedFileData& data, bool unused);
    LDroppedFilesIterator(const LDroppedFilesIterator&) = delete;
    LDroppedFilesIterator& operator=(const LDroppedFilesIterator&) = delete;

    void Next();
    bool IsValid() const { return index >= 1 && index <= count; }

    const LDroppedFileData& data;
    char path[260] = {};
    unsigned int count = 0;
    unsigned int index = 0;
    LStringListTemplate<char> paths;
    // Paths refused as too long, and the message that tells of them ("" when none).
    unsigned int refused = 0;
    LStringLongTemplate<char> refusedMessage;
};

// Ids of named drag formats: 0 is none, "text/uri-list" is 'hfs ', every other name gets the
// next id from 1 on. A name of more than 259 bytes, and the empty name, get 0.
class LDragFormatRegistry {
public:
    LDragFormatRegistry();
    unsigned int GetId(const char* name);
    // "" for 0 and for an unknown id.
    const char* GetName(unsigned int id) const;

private:
    LMap<LMapStringKeyTemplate<char>, unsigned int> ids;
    unsigned int nextId = 1;
};

// The process-wide registry's calls.
unsigned int GetDragFormatIdFromString(const char* name);
const char* GetStringFromDragFormatId(unsigned int id);

// The data a drop target gets in EvDrop.
class LDropData {
public:
    virtual ~LDropData() = default;
};

class LDropDataByteArray : public LDropData {
public:
    LSizedArray<unsigned char> bytes;
};

class LDropDataFilePathList : public LDropData {
public:
    struct Node {
        Node* next = nullptr;
        char path[260] = {};
    };
    LList<Node> paths;
};

// A drop target for drags between the toolkit's controls: it takes drags from this program, and
// from any program when its accepted external format is 'hfs ', that carry one of its registered
// formats. Set it on a view with LCocoaViewBase::setDropTarget.
class LDropTarget {
public:
    LDropTarget(unsigned int acceptedExternalFormat, LWindow* window);
    virtual ~LDropTarget();
    LDropTarget(const LDropTarget&) = delete;
    LDropTarget& operator=(const LDropTarget&) = delete;

    // Adds a named format this target takes; its id.
    unsigned int RegisterDropFormat(const char* name);

    // A registered format.
    virtual bool IsDropFormatAccepted(unsigned int formatId);
    virtual void EvDragEnter(LPoint position) { (void)position; }
    virtual void EvDragOver(LPoint position) { (void)position; }
    virtual void EvDragLeave() {}
    // data is deleted after the call unless the target takes it (sets it to null).
    virtual void EvDrop(unsigned int formatId, LDropData*& data, LPoint position)
    {
        (void)formatId;
        (void)data;
        (void)position;
    }

    // --- Called by the view (x, y in the view's pixels) ---

    // Chooses the format of a new drag; false refuses it.
    bool EvDraggingEntered(GdkDragContext* context, GtkWidget* view, double x, double y);
    // The first offered format that is accepted; false when none is.
    bool GetItemFromPasteboard();
    // The drag position in the window's content view, in pixels (points times the scale).
    LPoint GetWindowMousePosition(GtkWidget* view, double x, double y) const;
    // Hands the dropped data to EvDrop; false when it cannot be read.
    bool EvPerformDragOperation(GtkSelectionData* data, GtkWidget* view, double x, double y);
    void EvDraggingEnded();

    unsigned int acceptedExternalFormat;
    LWindow* pWindow;                   // not owned
    GdkDragContext* pDrag = nullptr;    // the drag under way; referenced
    unsigned int chosenFormat = 0;
    int chosenItem = 0;                 // 1 while a format is chosen

private:
    std::vector<unsigned int> formats;  // registered
};

// Makes view take drags for a drop target (drags of its formats) or a files-dropped handler
// (drops of files), or stop when both are null. The family views' setters call these; other
// widgets (list and outline views) use them directly.
void LViewSetDropTarget(GtkWidget* view, LDropTarget* target);
void LViewSetDragDropHandler(GtkWidget* view, LDragDropHandler* handler);

// The source side of a control's drags (list and tree rows): the drag it has under way.
class LDragSource {
public:
    virtual ~LDragSource() = default;
    // The drag ended: it is forgotten when it is the current one, or when none is recorded.
    void ForgetDrag(GdkDragContext* drag)
    {
        if (!pCurrentDrag || pCurrentDrag == drag) pCurrentDrag = nullptr;
    }

    GdkDragContext* pCurrentDrag = nullptr;  // not referenced
};

// A drag source's data: a copy of some bytes, given for whatever target is asked.
class LDragSourceDataProvider {
public:
    LDragSourceDataProvider(const void* data, unsigned long size);
    LDragSourceDataProvider(const LDragSourceDataProvider&) = delete;
    LDragSourceDataProvider& operator=(const LDragSourceDataProvider&) = delete;

    // Sets the bytes as the data of the request.
    void Provide(GtkSelectionData* data) const;
    // Answers the drag requests of source until the provider or the widget goes.
    void Attach(GtkWidget* source);
    ~LDragSourceDataProvider();

private:
    LSizedArray<unsigned char> bytes;
    GtkWidget* pSource = nullptr;  // not referenced
    unsigned long nHandler = 0;
    unsigned long nDestroyHandler = 0;
};
