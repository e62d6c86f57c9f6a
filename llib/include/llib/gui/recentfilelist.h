// The ten documents the user opened or saved last, kept in the settings ("RecentFileList",
// "File0" the most recent to "File9", used slots first) and shown as the submenu of the menu
// item 9049: items 9050 + slot, or the disabled 9060 "No Recent Files". A base of the main
// window, which owns it once its menus are set. Main thread only.
#pragma once

class LMainWindow;
class LPopupMenu;

enum : int {
    kCmdRecentFileMenu = 9049,
    kCmdRecentFileNone = 9060,
};

class LRecentFileList {
public:
    virtual ~LRecentFileList() = default;

    // Builds the submenu of item 9049 anew from the settings; nothing without an owner.
    void RecentFileListLoad();
    void RecentFileListPopulate(LPopupMenu& menu);
    // Puts path at the head, dropping a copy further down or the oldest entry. A path that
    // is already the head changes nothing.
    void RecentFileListAdd(const char* path);
    // Removes the entry at index, closing the gap; nothing without an owner or above 9.
    void RecentFileListDeleteItem(int index);
    // Opens the entry at index through EvRecentFileOpen(path) and moves it to the head; an
    // entry whose file has gone is removed instead and never opened.
    void EvRecentFileOpen(int index);

    // Required of the application.
    virtual void EvRecentFileOpen(const char* path) = 0;

    LMainWindow* pRecentFileListWindow = nullptr;  // not owned; set by SetMenu
};
