// The self-installer's start-up step: runs before the main window exists on every start, and
// on a first start, after an update or with "-installer" records the install, copies the
// install files and registers the program with the desktop.
#pragma once

// True when start-up is to go on; false when this process is to end (the installed copy was
// started instead, or the copy into ~/.local failed).
bool Install();

// The background steps: the reference text, the install folder's files, the bookkeeping.
// Always true.
bool LInstallerMain();

// At exit after an install: the desktop entry and icon of the installed program.
void LInstallerContinueInstallAtExit();

// Gives the start-up its installer, shipped components and exit step (gLApplicationServices).
void LInstallerRegisterApplicationServices();
