/*
 * Serves a Duktape heap from malloc and keeps a running total of its payload bytes in the guard,
 * refusing requests that would pass the limit. Every block stores its size in a header, so free
 * and realloc can correct the total without being told the old size; they accept only pointers
 * these functions returned. The timeout check shares the same guard and just asks its hook.
 */
#include "exec_guard.h"

#include <stddef.h>
#include <stdlib.h>

int brindle_duk_exec_timeout_check(void *udata)
{
    brindle_duk_guard *guard = (brindle_duk_guard *) udata;
    if (guard == NULL || guard->expired == NULL)
        return 0;
    return guard->expired(guard) != 0;
}

/* Each block carries its size in front, in a header that keeps the block
 * aligned for any type. */
#define GUARD_HEADER 16

/* Subtracting avoids a sum that could wrap; the first comparison keeps limit - more from
   underflowing. With limit 100 and 90 allocated, 10 more passes and 11 fails. */
static int guard_allows(const brindle_duk_guard *guard, size_t more)
{
    return guard == NULL || guard->limit == 0
           || (more <= guard->limit && guard->allocated <= guard->limit - more);
}

void *brindle_duk_alloc(void *udata, size_t size)
{
    brindle_duk_guard *guard = (brindle_duk_guard *) udata;
    if (size > (size_t) -1 - GUARD_HEADER || !guard_allows(guard, size))
        return NULL;
    unsigned char *block = (unsigned char *) malloc(GUARD_HEADER + size);
    if (block == NULL)
        return NULL;
    *(size_t *) block = size;
    if (guard != NULL)
        guard->allocated += size;
    return block + GUARD_HEADER;
}

void brindle_duk_free(void *udata, void *ptr)
{
    brindle_duk_guard *guard = (brindle_duk_guard *) udata;
    if (ptr == NULL)
        return;
    unsigned char *block = (unsigned char *) ptr - GUARD_HEADER;
    if (guard != NULL)
        guard->allocated -= *(size_t *) block;
    free(block);
}

void *brindle_duk_realloc(void *udata, void *ptr, size_t size)
{
    brindle_duk_guard *guard = (brindle_duk_guard *) udata;
    if (ptr == NULL)
        return brindle_duk_alloc(udata, size);
    if (size == 0) {
        brindle_duk_free(udata, ptr);
        return NULL;
    }
    unsigned char *block = (unsigned char *) ptr - GUARD_HEADER;
    const size_t old = *(size_t *) block;
    /* Only growth counts against the limit: 40 to 60 bytes asks for 20, and shrinking is never
       refused by it. */
    if (size > (size_t) -1 - GUARD_HEADER || (size > old && !guard_allows(guard, size - old)))
        return NULL; /* the old block stays as it was */
    unsigned char *grown = (unsigned char *) realloc(block, GUARD_HEADER + size);
    if (grown == NULL)
        return NULL;
    *(size_t *) grown = size;
    if (guard != NULL)
        guard->allocated = guard->allocated - old + size;
    return grown + GUARD_HEADER;
}
