// Host objects as scripts see them: member calls, overloads by value type,
// properties, letter case, host errors, objects and dates crossing both
// ways, dynamic members, global members, named items.
#include "scripting/DukBinding.h"
#include "scripting/MsScriptEngine.h"
#include "model/datetime.h"
#include "scripting/ScriptObject.h"
#include "scripting/ScriptSite.h"

#include "qt_print.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>


namespace {

// Runs short scripts against a host object and checks both what the script gets back and what the
// host saw. THost records its Writeln calls with a letter for the overload that was picked; its
// fixed members are answered through the base class, while names beginning with Var are created on
// lookup and stored in vars. HostRun puts one THost into a fresh engine as the named item Host,
// and its main function turns the result of a run, or the collected errors, into one string to
// compare. Lookup by GetIDsOfNames has to precede Invoke, since only the lookup hands out the ids
// of dynamic members.
class THost : public TScriptObject
{
public:
    // Date is also the name of a JavaScript built-in; the test of global members depends on this
    // clash to show which of the two an unqualified name reaches.
    QStringList ScriptMemberNames() const override
    {
        return {QStringLiteral("Writeln"), QStringLiteral("Add"), QStringLiteral("Date")};
    }
    QString ClassName() const override { return QStringLiteral("THost"); }
    QString GetInterfaceName() const override { return QStringLiteral("IHost"); }

    QStringList calls;
    QString text = QStringLiteral("start");
    // The position of an entry is part of its dispatch id, so entries are only appended; removing
    // or reordering them would make ids already handed out point at other members.
    std::vector<std::pair<QString, TVariant>> vars;  // dynamic members "Var..."
    // HostRun sets this for its own host only. It stays null in a child and in the extra hosts
    // some tests declare, so StopRun may be called only through Host.
    TScriptEngine *engine = nullptr;
    std::unique_ptr<THost> child;

    // Registered members are tried first, then names with the prefix Var. A lookup of an unknown
    // Var name adds an empty entry, even when the script only reads it. The comparison here is
    // exact, so VarA and Vara would be two members, unlike the registered names.
    HRESULT GetIDsOfNames(const QString &name, int &dispId) override
    {
        if (TScriptObject::GetIDsOfNames(name, dispId) == S_OK)
            return S_OK;
        // Without this refusal every misspelt name would become a member, and the tests that
        // expect undefined or an error for unknown names would fail.
        if (!name.startsWith(QLatin1String("Var")))
            return DISP_E_MEMBERNOTFOUND;
        size_t i = 0;
        while (i < vars.size() && vars[i].first != name)
            ++i;
        if (i == vars.size())
            vars.emplace_back(name, TVariant());
        // The id is the first class id plus the index: with VarA at index 0 and VarB at index 1,
        // they get ClassFirst and ClassFirst + 1. Invoke subtracts the same base again.
        dispId = BraoDispId::ClassFirst + int(i);
        return S_OK;
    }
    HRESULT Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result) override
    {
        // Ids below ClassFirst belong to the members registered through the base class;
        // subtracting ClassFirst from them would give no valid index.
        if (dispId < BraoDispId::ClassFirst)
            return TScriptObject::Invoke(dispId, flags, args, result);
        auto &var = vars.at(size_t(dispId - BraoDispId::ClassFirst));
        // A write stores the value as it came, with its type, so a number stays a number. A read
        // with no place for the result does nothing and still succeeds.
        if (flags & DISPATCH_PROPERTYPUT)
            var.second = args.at(0);
        else if (result)
            *result = var.second;
        return S_OK;
    }

    void RegisterMembers(TMemberRegistrar &r) override
    {
        TScriptObject::RegisterMembers(r);
        // The handlers work on the object passed to them and not on the one that registered them.
        // The cast is unchecked, so they may be run only for a THost.
        auto self = [](TBRAO &o) -> THost & { return static_cast<THost &>(o); };
        // Seven entries share the name Writeln, and each records its own prefix, so the text in
        // calls shows which one was chosen. Parameters are counted from 1.
        r.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_STRING},
                            [=](TBRAO &o, TVariant &) { self(o).calls << QStringLiteral("S:") + ParamString(1); });
        r.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_INT},
                            [=](TBRAO &o, TVariant &) { self(o).calls << QStringLiteral("I:%1").arg(ParamInteger(1)); });
        // Seventeen significant digits keep a double exact. With the usual six, 2147483648 would
        // be recorded as 2.14748e+09 and could not be told from its neighbours.
        r.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_REAL},
                            [=](TBRAO &o, TVariant &) { self(o).calls << QStringLiteral("R:%1").arg(ParamDouble(1), 0, 'g', 17); });
        r.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_DATE}, [=](TBRAO &o, TVariant &) {
            self(o).calls << QStringLiteral("D:") + DateTimeToQDateTime(ParamDouble(1)).toString(Qt::ISODate);
        });
        r.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_BOOL},
                            [=](TBRAO &o, TVariant &) { self(o).calls << QStringLiteral("B:") + (ParamBoolean(1) ? QStringLiteral("true") : QStringLiteral("false")); });
        r.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_DISP}, [=](TBRAO &o, TVariant &) {
            TBRAO *p = ParamDispatch(1);
            self(o).calls << QStringLiteral("O:") + (p ? p->ClassName() : QStringLiteral("null"));
        });
        // The entry without parameter types takes what the typed ones leave: a call without
        // arguments, and null, which matches no type.
        r.AddProcedure(QStringLiteral("Writeln"), [=](TBRAO &o, TVariant &) { self(o).calls << QStringLiteral("-"); });
        // The first handler writes and the second reads. Neither adds to calls, so Count is not
        // changed by using Text.
        r.AddProperty(
            QStringLiteral("Text"), BRST_STRING, [=](TBRAO &o, TVariant &) { self(o).text = ParamString(1); },
            [=](TBRAO &o, TVariant &v) { v = self(o).text; });
        r.AddReadOnlyProperty(QStringLiteral("Count"), BRST_INT, [=](TBRAO &o, TVariant &v) { v = int(self(o).calls.size()); });
        r.AddFunctionTyped(QStringLiteral("Add"), {BRST_INT, BRST_INT},
                           [](TBRAO &, TVariant &v) { v = ParamInteger(1) + ParamInteger(2); });
        r.AddProcedure(QStringLiteral("Fail"), [](TBRAO &, TVariant &) { throw BRAO_Exception(QStringLiteral("Index mimo rozsah")); });
        // The child is made at the first call and owned by this object, so later calls return the
        // same one and a Text written to it can be read back through another Child() call.
        r.AddFunction(QStringLiteral("Child"), [=](TBRAO &o, TVariant &v) {
            if (!self(o).child)
                self(o).child = std::make_unique<THost>();
            v = TVariant(static_cast<TBRAO *>(self(o).child.get()));
        });
        r.AddFunctionTyped(QStringLiteral("Echo"), {BRST_DISP}, [](TBRAO &, TVariant &v) { v = TVariant(ParamDispatch(1)); });
        // A fixed date whose parts all differ, so that swapped fields would show up in the result.
        r.AddFunction(QStringLiteral("Today"), [](TBRAO &, TVariant &v) {
            v = TVariant::FromDate(QDateTimeToDateTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7))));
        });
        // Calls a script function handed in, with 41.
        r.AddFunctionTyped(QStringLiteral("Call"), {BRST_DISP}, [](TBRAO &, TVariant &v) {
            TBRAO *fn = ParamDispatch(1);
            // The id Nothing calls the object itself instead of one of its members. The function's
            // result goes straight into the result of Call, so a function adding 1 to its argument
            // gives 42.
            fn->Invoke(BraoDispId::Nothing, DISPATCH_METHOD, {TVariant(41)}, &v);
        });
        // Reads a property of a script object handed in.
        r.AddFunctionTyped(QStringLiteral("Prop"), {BRST_DISP, BRST_STRING}, [](TBRAO &, TVariant &v) {
            TBRAO *obj = ParamDispatch(1);
            int id = -1;
            // Members of a script object have no fixed ids; the name has to be resolved on the
            // object before the property can be read.
            obj->GetIDsOfNames(ParamString(2), id);
            obj->Invoke(id, DISPATCH_PROPERTYGET, {}, &v);
        });
        // Asks for the stop from inside a member, while the script that called it is still
        // running.
        r.AddProcedure(QStringLiteral("StopRun"), [=](TBRAO &o, TVariant &) { self(o).engine->RequestStop(); });
        r.AddFunction(QStringLiteral("Date"), [](TBRAO &, TVariant &v) { v = QStringLiteral("host date"); });
    }
};

// A host and an engine ready for use. Members are destroyed in reverse order, so the engine goes
// before the host whose address it was given.
struct HostRun
{
    // Declared before the engine so that a message given while the engine is being constructed
    // already lands here.
    ScriptedPrompt prompt;
    THost host;
    std::unique_ptr<TScriptEngine> engine = std::make_unique<TScriptEngine>(QStringLiteral("JScript"));
    QStringList errors;  // "source|description|line"

    HostRun()
    {
        host.engine = engine.get();
        // The line is stored as it arrives, counted from 0, and the column is dropped.
        engine->OnScriptError = [this](TScriptEngine *, const QString &s, const QString &d, int l, int) {
            errors << QStringLiteral("%1|%2|%3").arg(s, d).arg(l);
        };
        // Added without the flag for global members, so scripts have to write Host in front of
        // each name.
        engine->AddNamedItem(QStringLiteral("Host"), &host);
    }
    // Runs the text's Main and gives its result as text.
    QString main(const QString &text)
    {
        TVariant r;
        if (!engine->RunMain(text, &r))
            return QStringLiteral("failed: ") + errors.join(QLatin1Char(';'));
        // Text is tried first, so an empty string comes back as an empty text, while a Main
        // without a return value gives "(empty)". The tests depend on telling these two apart.
        QString s;
        if (r.ToText(s))
            return s;
        return r.IsEmpty() ? QStringLiteral("(empty)") : QStringLiteral("(type %1)").arg(r.Type());
    }
};

} // namespace

TEST(ScriptBinding, OverloadsAreChosenByTheTypeOfTheScriptValue)
{
    struct Case
    {
        const char *call;
        const char *recorded;
    };
    // Script numbers have one type, so the value decides: 5.0 is the same as 5 and goes to the
    // integer entry, 2147483647 is the largest 32-bit integer, and one more goes to the real
    // entry, as does one less than the smallest. Months count from 0 in the Date constructor, so 0
    // is January. The date in 1899 lies one day before 30 December 1899, the zero day of
    // Automation dates.
    const Case cases[] = {
        {"Host.Writeln(5)", "I:5"},
        {"Host.Writeln(-7)", "I:-7"},
        {"Host.Writeln(5.0)", "I:5"},
        {"Host.Writeln(2.5)", "R:2.5"},
        {"Host.Writeln(2147483647)", "I:2147483647"},
        {"Host.Writeln(2147483648)", "R:2147483648"},
        {"Host.Writeln(-2147483649)", "R:-2147483649"},
        {"Host.Writeln('5')", "S:5"},
        {"Host.Writeln('')", "S:"},
        {"Host.Writeln(true)", "B:true"},
        {"Host.Writeln(new Date(2020, 0, 2, 3, 4, 5))", "D:2020-01-02T03:04:05"},
        {"Host.Writeln(new Date(1899, 11, 29, 6, 0, 0))", "D:1899-12-29T06:00:00"},
        {"Host.Writeln(Host)", "O:THost"},
        // null has no typed overload: the untyped entry takes it.
        {"Host.Writeln(null)", "-"},
        {"Host.Writeln([1, 2])", "O:TScriptObjectRef"},
        {"Host.Writeln(function () {})", "O:TScriptObjectRef"},
        {"Host.Writeln()", "-"},
    };
    // Each case gets a new host, so calls holds just the one entry of that case. The result
    // "(empty)" also proves that no error occurred, since a failed run would give a text starting
    // with "failed:".
    for (const Case &c : cases) {
        HostRun run;
        EXPECT_EQ(run.main(QStringLiteral("function Main() { %1; }").arg(QLatin1String(c.call))), QStringLiteral("(empty)"))
            << c.call;
        EXPECT_EQ(run.host.calls, QStringList{QString::fromUtf8(c.recorded)}) << c.call;
    }
}

TEST(ScriptBinding, MemberNamesIgnoreLetterCaseAndPropertiesReadAndWrite)
{
    HostRun run;
    // Count is 2 because only the two Writeln calls are recorded. The global variable host differs
    // from Host only in case, and assigning it must leave the named item working.
    EXPECT_EQ(run.main(QStringLiteral("function Main() {"
                                      "  host = Host; Host.WRITELN('a'); Host.writeln(1);"
                                      "  Host.text = 'new'; var t = Host.TEXT;"
                                      "  return t + '|' + Host.Count + '|' + (Host.Writeln === Host.wRiTeLn) + '|' + Host.InterfaceName;"
                                      "}")),
              QStringLiteral("new|2|true|IHost"));
    EXPECT_EQ(run.host.text, QStringLiteral("new"));
    EXPECT_EQ(run.host.calls, (QStringList{QStringLiteral("S:a"), QStringLiteral("I:1")}));
    // A function member's value is the same function, callable detached.
    EXPECT_EQ(run.main(QStringLiteral("function Main() { var w = Host.Writeln; w('detached'); return Host.Add(40, 2); }")),
              QStringLiteral("42"));
    // The same host served both runs and still holds the two earlier entries, so only the last one
    // is looked at.
    EXPECT_EQ(run.host.calls.last(), QStringLiteral("S:detached"));
}

// Texts cross both ways unchanged, short ones and long ones, plain ASCII
// and with letters beyond it (two- and three-byte forms, surrogate pairs).
TEST(ScriptBinding, TextsOfAnyLengthAndLetterCrossUnchanged)
{
    const QString czech = QStringLiteral("žluťoučký kůň");
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // The cases sit around a length of 256 UTF-16 units. The emoji takes two units, so 255 letters
    // and the emoji make 257, with the first half of the pair as unit 256 and the second beyond
    // it. The 256 euro signs are at the limit in units but take 768 bytes in UTF-8.
    const struct
    {
        const char *what;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"short ASCII", QStringLiteral("Name")},
        {"short Czech", czech},
        {"ASCII at the short limit", QString(256, QLatin1Char('a'))},
        {"ASCII just past it", QString(257, QLatin1Char('b'))},
        {"three-byte letters at the limit", QString(256, QChar(0x20AC))},
        {"a pair split by the limit", QString(255, QLatin1Char('c')) + emoji},
        {"long mixed", (czech + emoji + QStringLiteral("{}\\<&")).repeated(300)},
        {"long without pairs", (czech + QChar(0x20AC) + QStringLiteral(" SELECT 1;\n")).repeated(300)},
        {"long ASCII", QStringLiteral("CREATE TABLE x (id int);\r\n").repeated(500)},
    };
    for (const auto &c : cases) {
        HostRun run;
        run.host.text = c.text;
        // Host -> script -> host -> script: each way twice.
        EXPECT_EQ(run.main(QStringLiteral("function Main() { var t = Host.Text; Host.Text = t; return Host.Text === t ? t : 'changed'; }")),
                  c.text.isEmpty() ? QStringLiteral("") : c.text)
            << c.what;
        // Qt compares a null and an empty QString as equal, so the first case does not depend on
        // which of them the round trip leaves.
        EXPECT_EQ(run.host.text, c.text) << c.what;
    }
}

// Long texts that crossed are kept on both sides so that a text handed
// straight back is not converted again; whatever changes after a crossing,
// on either side, must still be what the other side sees next.
TEST(ScriptBinding, LongTextsThatCrossedFollowEveryLaterChange)
{
    // One line has 24 units, so the text has 48000, far beyond the lengths around 256 used in the
    // test above.
    const QString longA = QStringLiteral("Tabulka žluťoučký kůň;\r\n").repeated(2000);
    HostRun run;
    // The text is read, handed straight back and read again, so a stale copy on either side would
    // end up in the result.
    const QString readBack = QStringLiteral("function Main() { var t = Host.Text; Host.Text = t; return Host.Text; }");

    run.host.text = longA;
    EXPECT_EQ(run.main(readBack), longA);

    // The host's text changed in place, to the same length.
    run.host.text[0] = QLatin1Char('X');
    EXPECT_EQ(run.main(readBack), run.host.text);
    // The comparison above is not enough: a stale text would also be written back to the host by
    // the script, and both sides would then agree on the old one. The X shows that the change
    // itself survived.
    EXPECT_TRUE(run.host.text.startsWith(QLatin1Char('X')));

    // The script hands over texts it built, of the same length as the one
    // it read; and more texts than are kept, the first one again at the end.
    const QString built = run.main(QStringLiteral(
        "function Main() { var t = Host.Text, r = [];"
        "  for (var i = 0; i < 6; i++) { Host.Text = String.fromCharCode(65 + i) + t.substring(1); r.push(Host.Text.charAt(0)); }"
        "  Host.Text = t; r.push(Host.Text === t); return r.join(''); }"));
    // Six texts starting with A to F are written and read back in turn; then the text read at the
    // beginning is written once more and must compare equal, which adds "true".
    EXPECT_EQ(built, QStringLiteral("ABCDEFtrue"));
    EXPECT_EQ(run.host.text.size(), longA.size());
    EXPECT_TRUE(run.host.text.startsWith(QLatin1Char('X')));

    // A text over a buffer the host owns elsewhere: the buffer changes
    // without the text being written to.
    std::vector<char16_t> buffer(size_t(longA.size()), u'a');
    // fromRawData does not copy, so the text reads the vector's memory directly and the vector has
    // to outlive its use.
    run.host.text = QString::fromRawData(reinterpret_cast<const QChar *>(buffer.data()), qsizetype(buffer.size()));
    EXPECT_EQ(run.main(QStringLiteral("function Main() { return Host.Text.charAt(0); }")), QStringLiteral("a"));
    // The text keeps its address and its length here, so neither is enough to recognise that its
    // content has changed.
    buffer[0] = u'b';
    EXPECT_EQ(run.main(QStringLiteral("function Main() { return Host.Text.charAt(0); }")), QStringLiteral("b"));
    // The vector was declared after run and is destroyed before it; the host must not keep a text
    // that points into it.
    run.host.text.clear();
}

TEST(ScriptBinding, HostErrorsAreCatchableWithTheMemberNameAsSource)
{
    struct Case
    {
        const char *code;
        const char *caught;  // message|source
    };
    // The source is the member name in capitals, however the script wrote it, while the message
    // for an unknown member keeps the script's spelling. A wrong type and a missing argument give
    // the same message, as Add has only the entry with two integers.
    const Case cases[] = {
        {"Host.Fail()", "Index mimo rozsah|FAIL"},
        {"Host.count = 3", "Property je readonly|COUNT"},
        {"Host.Add('a', 1)", "Nespravný typ anebo počet parametrů|ADD"},
        {"Host.Add(1)", "Nespravný typ anebo počet parametrů|ADD"},
        {"Host.NoSuchThing = 1", "Objekt nepodporuje vlastnost nebo metodu NoSuchThing|NOSUCHTHING"},
    };
    for (const Case &c : cases) {
        HostRun run;
        EXPECT_EQ(run.main(QStringLiteral("function Main() {"
                                          "  try { %1; return 'no error'; }"
                                          "  catch (e) { return (e instanceof Error) + '|' + e.message + '|' + e.source; }"
                                          "}")
                               .arg(QLatin1String(c.code))),
                  QStringLiteral("true|") + QString::fromUtf8(c.caught))
            << c.code;
    }
}

TEST(ScriptBinding, AnUncaughtHostErrorIsRecordedWithItsSourceAndLine)
{
    HostRun run;
    EXPECT_FALSE(run.engine->RunMain(QStringLiteral("function Main() {\n  Host.Writeln(1);\n  Host.fail();\n}")));
    EXPECT_EQ(run.errors, QStringList{QStringLiteral("FAIL|Index mimo rozsah|2")});
    EXPECT_EQ(run.engine->ErrorText(), QStringLiteral("Source: FAIL\r\nDescription: Index mimo rozsah\r\nLine 3\r\nColumn 1"));
}

// Reading an unknown member gives undefined, while writing one, as tested above, is an error. The
// in operator ignores letter case, and the listed keys are in capitals.
TEST(ScriptBinding, UnknownNamesReadAsUndefinedAndTheRegistryAnswersInAndKeys)
{
    HostRun run;
    EXPECT_EQ(run.main(QStringLiteral("function Main() {"
                                      "  return typeof Host.Nope + '|' + ('writeln' in Host) + '|' + ('Nope' in Host) + '|'"
                                      "    + (Object.getOwnPropertyNames(Host).indexOf('WRITELN') >= 0) + '|' + String(Host);"
                                      "}")),
              QStringLiteral("undefined|true|false|true|[object THost]"));
}

TEST(ScriptBinding, ObjectsAndDatesCrossBothWays)
{
    HostRun run;
    // Echo must return the very object it was given, not a new wrapper, or the comparison with o
    // would fail. Host still reads "start", since only the child's Text was changed. The month is
    // 2 in the script, and adding 1 gives 3.
    EXPECT_EQ(run.main(QStringLiteral("function Main() {"
                                      "  var c = Host.Child(); c.Text = 'child';"
                                      "  var o = { a: 1 };"
                                      "  var d = Host.Today();"
                                      "  return Host.Child().Text + '|' + (Host.Echo(o) === o) + '|' + Host.Echo(Host).Text + '|'"
                                      "    + (d instanceof Date) + '|' + d.getFullYear() + '-' + (d.getMonth() + 1) + '-' + d.getDate()"
                                      "    + ' ' + d.getHours() + ':' + d.getMinutes() + ':' + d.getSeconds();"
                                      "}")),
              QStringLiteral("child|true|start|true|2021-3-4 5:6:7"));
    // A host member calls a script function and reads a script object.
    EXPECT_EQ(run.main(QStringLiteral("function Main() {"
                                      "  return Host.Call(function (x) { return x + 1; }) + '|' + Host.Prop({ name: 'n' }, 'name');"
                                      "}")),
              QStringLiteral("42|n"));
}

TEST(ScriptBinding, ScriptErrorsInsideACallbackReachTheHostAndComeBack)
{
    HostRun run;
    // The error passes through two layers: the script function throws, Call fails because of it,
    // and the outer catch sees a host error whose source is the member CALL and whose message
    // includes the inner error's type.
    EXPECT_EQ(run.main(QStringLiteral("function Main() {"
                                      "  try { Host.Call(function () { throw new Error('inner'); }); }"
                                      "  catch (e) { return e.message + '|' + e.source; }"
                                      "}")),
              QStringLiteral("Error: inner|CALL"));
}

TEST(ScriptBinding, DynamicMembersAreResolvedAtFirstUse)
{
    HostRun run;
    EXPECT_EQ(run.main(QStringLiteral("function Main() { Host.VarA = 5; Host.VarB = 'x'; return Host.VarA + Host.VarB; }")),
              QStringLiteral("5x"));
    // VarA is written and then read, yet there are only two entries, because the second lookup
    // finds the first one's entry. The assertion also guards the indexing below.
    ASSERT_EQ(run.host.vars.size(), 2u);
    EXPECT_EQ(run.host.vars[0].first, QStringLiteral("VarA"));
    EXPECT_EQ(run.host.vars[0].second.AsInt(), 5);
}

TEST(ScriptBinding, GlobalMembersAreCallableUnqualifiedButBuiltinsWin)
{
    HostRun run;
    THost utils;
    // The last argument makes the members of Utils reachable without its name. Date stays the
    // built-in, recognisable by its now function, and the host's own Date is reached only as
    // Utils.Date().
    run.engine->AddNamedItem(QStringLiteral("Utils"), &utils, true);
    EXPECT_EQ(run.main(QStringLiteral("function Main() {"
                                      "  Writeln(3); WRITELN('x');"
                                      "  return (typeof Date.now) + '|' + Utils.Date() + '|' + Add(1, 2) + '|' + INTERFACENAME;"
                                      "}")),
              QStringLiteral("function|host date|3|IHost"));
    EXPECT_EQ(utils.calls, (QStringList{QStringLiteral("I:3"), QStringLiteral("S:x")}));
    EXPECT_TRUE(run.host.calls.isEmpty());
}

TEST(ScriptBinding, NamedItemsAreFoundByTrimmedNameAndTheFirstOfTwoWins)
{
    HostRun run;
    THost second;
    // With blanks trimmed and letter case ignored, this name and the later "log" are the same; the
    // second registration must not replace the first.
    run.engine->AddNamedItem(QStringLiteral(" Log "), &second);
    THost third;
    run.engine->AddNamedItem(QStringLiteral("log"), &third);
    EXPECT_EQ(run.engine->FindNamedItem(QStringLiteral("LOG")), &second);
    EXPECT_EQ(run.engine->FindNamedItem(QStringLiteral("  log")), &second);
    EXPECT_EQ(run.main(QStringLiteral("function Main() { Log.Writeln('to second'); }")), QStringLiteral("(empty)"));
    EXPECT_EQ(second.calls, QStringList{QStringLiteral("S:to second")});
    EXPECT_TRUE(third.calls.isEmpty());
}

TEST(ScriptBinding, AStopRequestedInsideAMemberEndsTheRunAtOnce)
{
    HostRun run;
    // With the time limit off, only the stop request can end the loop early.
    run.engine->SetTimeLimit(0);
    EXPECT_FALSE(run.engine->RunMain(QStringLiteral("function Main() {"
                                                    "  for (var i = 0; i < 1000000; i++) {"
                                                    "    try { Host.Writeln(i); if (i == 3) Host.StopRun(); } catch (e) {}"
                                                    "  }"
                                                    "}")));
    EXPECT_EQ(run.errors.size(), 1);
    EXPECT_TRUE(run.errors[0].startsWith(QStringLiteral("JScript|Skript byl přerušen.")));
    // The script's catch may swallow the stop, but no member runs after it.
    EXPECT_EQ(run.host.calls.size(), 4);
}

TEST(ScriptBinding, ScriptObjectsHeldByTheHostGoAwayWithTheirEngine)
{
    // Declared outside the block so that it outlives the engine and can be examined afterwards.
    TInterfacesList kept;
    {
        HostRun run;
        THost keeper;
        run.engine->AddNamedItem(QStringLiteral("Keeper"), &keeper);
        // True reads as "-1" in text form, the Automation value of true.
        EXPECT_EQ(run.main(QStringLiteral("function Main() { return Keeper.Echo({}) != null; }")), QStringLiteral("-1"));
        TVariant r;
        ASSERT_TRUE(run.engine->ParseScript(QStringLiteral("function Obj() { return [1, 2, 3]; }")));
        ASSERT_TRUE(run.engine->CallProcedure(QStringLiteral("Obj"), &r));
        ASSERT_EQ(r.Type(), BRST_DISP);
        kept.Add(QStringLiteral("arr"), r.AsObject(), false);
        TVariant len;
        int id = -1;
        ASSERT_EQ(r.AsObject()->GetIDsOfNames(QStringLiteral("length"), id), S_OK);
        ASSERT_EQ(r.AsObject()->Invoke(id, DISPATCH_PROPERTYGET, {}, &len), S_OK);
        EXPECT_EQ(len.AsInt(), 3);
        EXPECT_EQ(kept.Count(), 1);
    }
    // Nothing removed the entry by hand: by the end of the block, which destroys r and then the
    // engine, the list has to have dropped it by itself.
    EXPECT_EQ(kept.Count(), 0);
}
