// Every engine made by this test program stops a script after 20 seconds,
// so that a fault in the execution check cannot hang the test run.
#include "scripting/MsScriptEngine.h"

#include <gtest/gtest.h>

namespace {
class ScriptTimeLimit : public ::testing::Environment
{
public:
    void SetUp() override { TScriptEngine::SetDefaultTimeLimit(20000); }
};
const auto *const registered = ::testing::AddGlobalTestEnvironment(new ScriptTimeLimit);
} // namespace
