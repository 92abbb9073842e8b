#pragma once
/* The execution-time check of our duktape build.  The heap's user data
 * (the udata argument of duk_create_heap) must point at a brindle_duk_guard;
 * duktape's executor calls its `expired` hook every few hundred thousand
 * instructions, and a nonzero answer makes the executor throw a RangeError
 * that no try/catch of the script can swallow, until control has left the
 * engine. */

#if defined(__cplusplus)
extern "C" {
#endif

typedef struct brindle_duk_guard {
    /* Nonzero: stop the script now.  Must not throw or call into duktape. */
    int (*expired)(struct brindle_duk_guard *guard);
} brindle_duk_guard;

int brindle_duk_exec_timeout_check(void *udata);

#if defined(__cplusplus)
}
#endif
