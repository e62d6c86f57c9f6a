// A small dialog that shows the window family on a real display.
#pragma once

// Runs the demo dialog modally; 0 when it was closed with OK, 1 otherwise, 2 without a display.
int RunWindowDemo(int argc, char** argv);
