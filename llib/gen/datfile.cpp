// The dat-file registry and its writer.
#include "llib/gen/datfile.h"

#include <sys/stat.h>

#include "llib/gen/stream.h"

LDatFileNativeSystem gDatFileNativeSystem;

// Builds the whole text in memory first, as [name] lines followed by key=value lines and a blank
// line after each section, then writes it in one piece.
bool LDatFileNativeFile::Save()
{
    LStringLongTemplate<char> text;
    for (const LDatFileNativeSection* section = sections.head; section; section = section->next) {
        text.Append("[");
        text.Append(section->name);
        text.Append("]\r\n");
        for (const LDatFileNativeEntry* entry = section->entries.head; entry; entry = entry->next) {
            text.Append(entry->key);
            text.Append("=");
            text.Append(entry->value);
            text.Append("\r\n");
        }
        text.Append("\r\n");
    }
    LOutputStreamFile out;
    if (!out.OpenAtomic(path, 0666, 1000)) return false;
    LProcessInterfaceVoid job;
    if (out.Write(job, text.GetBuffer(), text.length) != LProcessResultSuccess || !out.Commit()) {
        out.Abandon();
        return false;
    }
    // The new time and size are recorded so that they describe the copy just written; after a
    // failure above, changed stays set.
    struct stat st;
    if (stat(path, &st) == 0) {
        modificationTime = int64_t(st.st_mtime);
        size = uint32_t(st.st_size);
    }
    changed = false;
    return true;
}

// Moves the head on before deleting a file, so that the list stays valid throughout, and saves
// files with changes.
template <>
void LList<LDatFileNativeFile>::Clear()
{
    while (head) {
        LDatFileNativeFile* file = head;
        head = file->next;
        file->next = nullptr;
        // A file that cannot be written is discarded all the same; its old copy stays whole.
        if (file->changed) (void)file->Save();
        delete file;
    }
}

LDatFileNativeSystem::~LDatFileNativeSystem()
{
    // Held through the clearing, which may write files.
    mutex.Lock();
    files.Clear();
    mutex.Unlock();
}
