// What every test program shares: runs of this program in a child process, alone or
// gathered at the end of the program, one child for all the cases that asked for the same
// environment.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct VGTestChildResult {
    bool passed = false;
    bool skipped = false;
    std::string output;
};

// True inside a child run.
bool VGTestInChild();

// Runs the cases of filter (a --gtest_filter pattern) of this program in a child with these
// variables set, and waits for it. The child runs every case of the filter, whatever shard
// this process is.
VGTestChildResult VGTestRunChild(const char* filter, const std::vector<std::pair<std::string, std::string>>& variables);

// Runs one test of this program on the current display with one more environment variable.
VGTestChildResult VGTestRunWithVariable(const char* testName, const char* name, const char* value);

// Runs the current case again in a child with name=value, once this program's cases have
// all run: every case deferred with the same variable and value shares one child. A case
// that fails there, or (with mustRun) skips, fails this program, named in its output.
// Inside that child it does nothing.
void VGTestDeferToChild(const char* name, const char* value, bool mustRun = false);

// Runs the cases of a filter in a child set up in a way of its own (a display of its own);
// answers the child's result.
typedef VGTestChildResult (*VGTestChildRunner)(const char* filter);

// As VGTestDeferToChild, for the child that runner starts: every case deferred with the same
// runner shares one child. what names that child in failures ("a private display").
void VGTestDeferToRunner(const char* what, VGTestChildRunner runner, bool mustRun = false);
