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

// One wrapper per living object: the same row read twice is the same value,
// and a row made after another was freed (possibly at its address) is a new
// one, while the old wrapper keeps reporting the freed object.
TEST(FreedHostObjects, ALivingObjectIsOneValueAndAFreedOnesWrapperStaysFreed)
{
    const ScriptCase cases[] = {
        {"return l.Objects(0) === o;", "true"},
        {"return ObjectLists.Lists(0) === l && ObjectLists.Lists(0).Objects(0) === l.Objects(0);", "true"},
        {"return l.Objects(0).Name === o.NAME;", "true"},
        {"l.Clear(); l.DefineProperty('Name', 0); var p = l.New(); p.Name = 'b';"
         " var gone; try { o.Name; gone = 'no'; } catch (e) { gone = e.description; }"
         " return (p === o) + '|' + (l.Objects(0) === p) + '|' + l.Objects(0).Name + '|' + gone;",
         "false|true|b|Objekt už neexistuje: byl uvolněn"},
    };
    for (const ScriptCase &c : cases) {
        ScriptRun run;
        TCustomListFactory factory;
        run.engine->AddNamedItem(QStringLiteral("ObjectLists"), &factory);
        EXPECT_EQ(run.run(QStringLiteral("var l = ObjectLists.New(); l.DefineProperty('Name', 0);"
                                         " var o = l.New(); o.Name = 'a'; ")
                          + QString::fromUtf8(c.body)),
                  QString::fromUtf8(c.expected))
            << c.body;
    }
}

} // namespace
