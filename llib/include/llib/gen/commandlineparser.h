// Splitting a command line into arguments.
#pragma once

#include <cstdint>

#include "llib/gen/stringlong.h"

// Arguments are separated by spaces; a double quote opens quoting and the next one ends the
// argument; a backslash before a space gives a space.
class LCommandLineArgumentStringExpander {
public:
    const char* cursor;  // not owned
    LStringLongTemplate<char> argument;

    explicit LCommandLineArgumentStringExpander(const char* commandLine) : cursor(commandLine ? commandLine : "") {}

    // Reads the next argument; true when it is not empty.
    bool NextArgument();
    const char* GetArgument() const { return argument.GetBuffer(); }
    bool IsAtEnd() const;

    // Number of non-empty arguments of text.
    static int GetArgumentCount(const char* text);
};
