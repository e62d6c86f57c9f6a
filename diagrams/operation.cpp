/*
 * Sorts an operation's result codes into consumed and unconsumed events.
 */
#include "operation.h"

bool KDIsOperationStateConsumed(int state)
{
    return state == kKDOperationKeep || state == kKDOperationRestart;
}
