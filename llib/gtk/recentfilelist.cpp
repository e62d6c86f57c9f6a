// The recent-file list: its slots in the settings and its submenu in the menu bar.
#include "llib/gui/recentfilelist.h"

#include <cstdio>
#include <cstring>

#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/gen/stringlong.h"
#include "llib/gtk/menu.h"
#include "llib/gui/mainwindow.h"

namespace {

// One setting per slot, File0 to File9, with the newest path in slot 0. Storing an empty path
// removes the setting, so a free slot reads back as "".
const char kLRecentFileSection[] = "RecentFileList";
constexpr int kLRecentFileSlots = 10;

void LRecentFileName(char* name /* 16 bytes */, int slot)
{
    snprintf(name, 16, "File%d", slot);
}

// The whole stored path of a slot, never cut ("" for a free slot).
void LRecentFileGet(int slot, LStringLongTemplate<char>& path)
{
    char name[16];
    LRecentFileName(name, slot);
    (void)_LUserSettingGetString(kLRecentFileSection, name, "", path);
}

void LRecentFileSet(int slot, const char* path)
{
    char name[16];
    LRecentFileName(name, slot);
    if (path && path[0])
        (void)LUserSettingSetString(kLRecentFileSection, name, path);
    else if (LUserSettingTestExists(kLRecentFileSection, name))
        (void)LUserSettingDeleteItem(kLRecentFileSection, name);
}

}  // namespace

void LRecentFileList::RecentFileListPopulate(LPopupMenu& menu)
{
    bool any = false;
    LStringLongTemplate<char> path;
    for (int slot = 0; slot < kLRecentFileSlots; ++slot) {
        LRecentFileGet(slot, path);
        if (path.IsEmpty()) continue;
        // The command carries the slot number, not the menu position: with only slots 0 and 2 in
        // use, the second entry is kCmdRecentFileFirst + 2.
        menu.AppendMenuItem(kCmdRecentFileFirst + slot, path.GetBuffer());
        any = true;
    }
    if (!any) {
        menu.AppendMenuItem(kCmdRecentFileNone, "No Recent Files");
        menu.EnableMenuItem(kCmdRecentFileNone, false);
    }
}

// Rebuilds the whole submenu from the settings, so it must run after the slots have changed.
void LRecentFileList::RecentFileListLoad()
{
    if (!pRecentFileListWindow) return;
    LPopupMenu menu;
    menu.Create(pRecentFileListWindow, "");
    RecentFileListPopulate(menu);
    LMainMenu::SetSubMenuFromMainWindow(pRecentFileListWindow, kCmdRecentFileMenu, menu);
}

void LRecentFileList::RecentFileListAdd(const char* path)
{
    if (!path || !path[0]) return;
    LStringLongTemplate<char> stored;
    // An unknown path counts as found in the last slot, so the shift below pushes the oldest entry
    // out.
    int found = kLRecentFileSlots - 1;
    for (int slot = 0; slot < kLRecentFileSlots; ++slot) {
        LRecentFileGet(slot, stored);
        if (strcmp(stored.GetBuffer(), path) == 0) {
            if (slot == 0) return;
            found = slot;
            break;
        }
    }
    // Runs downwards so that each slot is read before it is overwritten. For a path found in slot
    // 3, slots 2, 1 and 0 move to 3, 2 and 1, and slot 0 takes the path.
    for (int slot = found; slot >= 1; --slot) {
        LRecentFileGet(slot - 1, stored);
        LRecentFileSet(slot, stored.GetBuffer());
    }
    LRecentFileSet(0, path);
    RecentFileListLoad();
}

// Closes the gap by moving later entries one slot forward. The menu is left as it is; the caller
// reloads it.
void LRecentFileList::RecentFileListDeleteItem(int index)
{
    if (!pRecentFileListWindow || index < 0 || index >= kLRecentFileSlots) return;
    LStringLongTemplate<char> stored;
    for (int slot = index; slot + 1 < kLRecentFileSlots; ++slot) {
        LRecentFileGet(slot + 1, stored);
        LRecentFileSet(slot, stored.GetBuffer());
        if (stored.IsEmpty()) return;  // the used slots ended here
    }
    // Reached only when the slots after index were all in use; without this the last path would be
    // listed twice.
    LRecentFileSet(kLRecentFileSlots - 1, "");
}

void LRecentFileList::EvRecentFileOpen(int index)
{
    if (index < 0 || index >= kLRecentFileSlots) return;
    LStringLongTemplate<char> path;
    LRecentFileGet(index, path);
    // An entry whose file is gone is dropped from the list and the menu instead of being opened.
    if (path.IsEmpty() || !LFile::TestFileExists(path.GetBuffer())) {
        if (!pRecentFileListWindow) return;
        RecentFileListDeleteItem(index);
        RecentFileListLoad();
        return;
    }
    EvRecentFileOpen(path.GetBuffer());
    // Moves the opened path to slot 0; the local string still holds it while the slots are
    // rewritten.
    RecentFileListAdd(path.GetBuffer());
}
