// The process-wide script-macro runner.

#include "generation/script_macros.h"

namespace {
// Not owned: a new runner replaces the old one without deleting it.
IScriptMacroRunner *g_runner = nullptr;
}

IScriptMacroRunner *ScriptMacroRunner() { return g_runner; }

void SetScriptMacroRunner(IScriptMacroRunner *runner) { g_runner = runner; }
