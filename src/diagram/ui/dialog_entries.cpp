/*
 * Creates the shared table on first call, whatever the start-up order.
 */
#include "diagram/ui/dialog_entries.h"

TDialogEntries &dialogEntries()
{
    static TDialogEntries entries;
    return entries;
}
