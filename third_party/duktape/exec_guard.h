#pragma once
/* The execution-time check of our duktape build.  The heap's user data
 * (the udata argument of duk_create_heap) must point at a brindle_duk_guard;
 * duktape's executor calls its `expired` hook every few hundred thousand
 * instructions, and a nonzero answer makes the executor throw a RangeError
 * that no try/catch of the script can swallow, until control has left the
 * engine. */

#include <stddef.h>

#if defined(__cplusplus)
extern "C" {
#endif

typedef struct brindle_duk_guard {
    /* Nonzero: stop the script now.  Must not throw or call into duktape. */
    int (*expired)(struct brindle_duk_guard *guard);
    /* The bytes the heap holds, and the most it may hold (0: no limit).
     * The check above runs between instructions, and one instruction (a
     * string join, a concatenation) can allocate without bound; so the
     * heap's own allocator refuses what would pass the limit, and the
     * script gets duktape's "alloc failed" error instead of taking the
     * program's memory. */
    size_t allocated;
    size_t limit;
} brindle_duk_guard;

int brindle_duk_exec_timeout_check(void *udata);

/* The allocator functions of duk_create_heap; udata is the guard. */
void *brindle_duk_alloc(void *udata, size_t size);
void *brindle_duk_realloc(void *udata, void *ptr, size_t size);
void brindle_duk_free(void *udata, void *ptr);

#if defined(__cplusplus)
}
#endif
