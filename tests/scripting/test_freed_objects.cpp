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
        // A member function is one value per object, whatever the spelling,
        // and each object's function acts on that object.
        {"return (l.New === l.NEW) + '|' + (l.Objects === l.objects) + '|' + (l.New === ObjectLists.New);",
         "true|true|false"},
        {"var a = ObjectLists.New(), n = a.New, b = ObjectLists.New(), m = b.new; m(); b.NEW(); n();"
         " return (m === n) + '|' + a.Count + '|' + b.Count + '|' + (b.New === m);",
         "false|1|2|true"},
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

// Thousands of objects handed out and every third freed, in an order
// that leaves gaps all over the binding's tables: each survivor is still
// the one value it was, each freed one reports it, and objects made
// afterwards are new values.
TEST(FreedHostObjects, ManyObjectsFreedBetweenLivingOnesKeepEverySurvivorsIdentity)
{
    ScriptRun run;
    TCustomListFactory factory;
    run.engine->AddNamedItem(QStringLiteral("ObjectLists"), &factory);
    EXPECT_EQ(run.run(QStringLiteral(
                  "var lists = [], all = [], i, j, l, bad = 0, freed = 0;"
                  " for (i = 0; i < 1000; i++) { l = ObjectLists.New(); l.DefineProperty('N', 2); lists.push(l);"
                  "   for (j = 0; j < 3; j++) { var o = l.New(); o.N = 3 * i + j; all.push(o); } }"
                  " for (i = 1; i < 1000; i += 3) lists[i].Clear();"
                  " for (i = 0; i < 1000; i++) for (j = 0; j < 3; j++) {"
                  "   if (i % 3 == 1) { try { all[3 * i + j].N; bad++; } catch (e) { freed++; } }"
                  "   else if (lists[i].Objects(j) !== all[3 * i + j] || all[3 * i + j].N != 3 * i + j) bad++; }"
                  " for (i = 0; i < 1000; i++) if (all.indexOf(lists[0].New()) >= 0) bad++;"
                  " return bad + '|' + freed;")),
              QStringLiteral("0|999"));
}

// Engines alive at once hand out the same objects.  In each, a living
// object stays one value and a freed one reports it, also after the engine
// that handed the objects out first has gone and a new engine hands them
// out in its place.
TEST(FreedHostObjects, EnginesSharingObjectsEachKeepOneValuePerObject)
{
    TCustomListFactory factory;
    auto first = std::make_unique<ScriptRun>();
    ScriptRun second;
    first->engine->AddNamedItem(QStringLiteral("ObjectLists"), &factory);
    second.engine->AddNamedItem(QStringLiteral("ObjectLists"), &factory);
    const QString keep = QStringLiteral("l = ObjectLists.Lists(0); kept = [];"
                                        " for (var i = 0; i < 3; i++) kept.push(l.Objects(i)); return kept[2].N;");
    const QString same = QStringLiteral("var bad = 0; for (var i = 0; i < 3; i++)"
                                        " if (ObjectLists.Lists(0).Objects(i) !== kept[i] || kept[i].N != i) bad++;"
                                        " return bad;");
    EXPECT_EQ(first->run(QStringLiteral("var l = ObjectLists.New(); l.DefineProperty('N', 2);"
                                        " for (var i = 0; i < 3; i++) l.New().N = i; return l.Count;")),
              QStringLiteral("3"));
    EXPECT_EQ(first->run(keep), QStringLiteral("2"));
    EXPECT_EQ(second.run(keep), QStringLiteral("2"));
    EXPECT_EQ(first->run(same), QStringLiteral("0"));
    first.reset();
    EXPECT_EQ(second.run(same), QStringLiteral("0"));
    ScriptRun third;
    third.engine->AddNamedItem(QStringLiteral("ObjectLists"), &factory);
    EXPECT_EQ(third.run(keep), QStringLiteral("2"));
    for (ScriptRun *run : {&second, &third})
        EXPECT_EQ(run->run(same), QStringLiteral("0"));
    // A row made now is new to both; the freed rows are gone for both.
    EXPECT_EQ(second.run(QStringLiteral("l.Clear(); l.DefineProperty('N', 2); fresh = l.New(); fresh.N = 7; return kept.indexOf(fresh);")),
              QStringLiteral("-1"));
    for (ScriptRun *run : {&second, &third})
        EXPECT_EQ(run->run(QStringLiteral("var gone = 0; for (var i = 0; i < 3; i++) try { kept[i].N; } catch (e) { gone++; }"
                                          " return gone + '|' + (ObjectLists.Lists(0).Objects(0) === ObjectLists.Lists(0).Objects(0))"
                                          " + '|' + ObjectLists.Lists(0).Objects(0).N;")),
                  QStringLiteral("3|true|7"));
}

} // namespace
