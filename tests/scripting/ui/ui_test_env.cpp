// Every engine made by this test program stops a script after 60 seconds,
// so that a fault in the execution check cannot hang the test run.
#include "scripting/MsScriptEngine.h"

#include <gtest/gtest.h>

namespace {
class ScriptUiTimeLimit : public ::testing::Environment
{
public:
    void SetUp() override { TScriptEngine::SetDefaultTimeLimit(60000); }
};
const auto *const uiLimitRegistered = ::testing::AddGlobalTestEnvironment(new ScriptUiTimeLimit);
} // namespace
