#include "exec_guard.h"

#include <stddef.h>

int brindle_duk_exec_timeout_check(void *udata)
{
    brindle_duk_guard *guard = (brindle_duk_guard *) udata;
    if (guard == NULL || guard->expired == NULL)
        return 0;
    return guard->expired(guard) != 0;
}
