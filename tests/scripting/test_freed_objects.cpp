// A script that still holds a host object after its owner freed it gets a
// catchable error, never a crash, also when a new object takes the freed
// one's address.
#include "scripting/ObjectLists.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(FreedHostObjects, EveryUseOfAFreedObjectIsACatchableError)
{
    const ScriptCase cases[] = {
        {"return keep.Text;", "caught"},
        {"keep.Text = 'x'; return 'wrote';", "caught"},
        {"writeln('x'); return 'called';", "caught"},
        {"return 'Text' in keep;", "caught"},
        {"return String(keep);", "caught"},
        // Handed to a live member, a freed object is refused too.
        {"TextStream.Writeln(keep); return TextStream.Text;", "caught"},
    };
    for (const ScriptCase &c : cases) {
        ScriptRun run;
        auto held = std::make_unique<TTextStream>();
        run.engine->AddNamedItem(QStringLiteral("Held"), held.get());
        ASSERT_TRUE(run.engine->ParseScript(
            QStringLiteral("var keep = Held; var writeln = Held.Writeln;\n"
                           "function Probe() { try { %1 } catch (e) { return 'caught'; } }")
                .arg(QString::fromUtf8(c.body))));
        held.reset();
        // Whatever is allocated next may take the freed object's address.
        auto next = std::make_unique<TTextStream>();
        TVariant result;
        ASSERT_TRUE(run.engine->CallFunction(QStringLiteral("Probe"), {}, &result)) << c.body;
        EXPECT_EQ(ScriptRun::text(result), QString::fromUtf8(c.expected)) << c.body;
        EXPECT_TRUE(next->Lines.isEmpty());
    }
}

TEST(FreedHostObjects, ObjectsOfAClearedListAreGoneForTheScript)
{
    ScriptRun run;
    TCustomListFactory factory;
    run.engine->AddNamedItem(QStringLiteral("ObjectLists"), &factory);
    EXPECT_EQ(run.run(QStringLiteral("var l = ObjectLists.New(); l.DefineProperty('Name', 0);"
                                     " var o = l.New(); o.Name = 'a'; l.Clear();"
                                     " try { return o.Name; } catch (e) { return e.description; }")),
              QStringLiteral("Objekt už neexistuje: byl uvolněn"));
    // Uncaught, the run fails with the message rather than crashing.
    EXPECT_TRUE(run.run(QStringLiteral("var l = ObjectLists.New(); l.DefineProperty('N', 2);"
                                       " var o = l.New(); l.Clear(); return o.N;"))
                    .contains(QStringLiteral("byl uvolněn")));
}

} // namespace
