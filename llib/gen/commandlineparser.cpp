/*
 * Splits a command line into arguments with a cursor that each call moves on; counting runs the
 * same splitter over the text, so both agree on quotes and escapes.
 */
#include "llib/gen/commandlineparser.h"

bool LCommandLineArgumentStringExpander::NextArgument()
{
    argument.Clear();
    while (*cursor && (unsigned char)*cursor < '!') ++cursor;
    bool quoted = false;
    while (*cursor) {
        const char c = *cursor;
        if (c == '"') {
            ++cursor;
            if (quoted) break;  // the closing quote ends the argument
            quoted = true;
            continue;
        }
        if (c == ' ' && !quoted) break;
        if (c == '\\' && cursor[1] == ' ') {
            argument.Append(' ');
            cursor += 2;
            continue;
        }
        argument.Append(c);
        ++cursor;
    }
    return argument.length > 0;
}

bool LCommandLineArgumentStringExpander::IsAtEnd() const
{
    const char* p = cursor;
    while (*p && (unsigned char)*p < '!') ++p;
    return *p == 0;
}

int LCommandLineArgumentStringExpander::GetArgumentCount(const char* text)
{
    LCommandLineArgumentStringExpander expander(text);
    int count = 0;
    // An empty pair of quotes moves the cursor but yields false, so it is not counted: a "" b
    // gives 2.
    while (!expander.IsAtEnd())
        if (expander.NextArgument()) ++count;
    return count;
}
