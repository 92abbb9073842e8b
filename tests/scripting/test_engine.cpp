// The engine itself: languages, parsing and running, calling procedures,
// error records with their positions, stopping a runaway script.
#include "scripting/MsScriptEngine.h"

#include "qt_print.h"
#include "run_signal.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <thread>

namespace {

// Drives the engine through parsing, calling and failing, and compares results, error records and
// messages. recordingEngine directs errors into a Recorded by reference, so the Recorded has to
// outlive the engine and is declared before it. Parsing runs the global code and defines the
// procedures, which are then called by name; RunMain and RunProcedure do both steps. A script
// error gives false and a record, while a missing procedure throws EScriptingError. The later
// tests end runs by time, by memory and by a request from another thread, and check what the
// engine can still do afterwards.
struct Recorded
{
    QString source, description;
    // Real positions start at 0, so -1 means that no error has been recorded.
    int line = -1, column = -1;
    int count = 0;
};

// An engine whose errors are recorded instead of shown.
std::unique_ptr<TScriptEngine> recordingEngine(Recorded &rec)
{
    auto e = std::make_unique<TScriptEngine>(QStringLiteral("JScript"));
    e->OnScriptError = [&rec](TScriptEngine *, const QString &s, const QString &d, int l, int c) {
        // The old count is read before the assignment replaces the whole record, so count adds up
        // over all errors while the other fields describe the last one.
        rec = {s, d, l, c, rec.count + 1};
    };
    return e;
}

} // namespace

TEST(ScriptEngine, LanguagesOtherThanJScriptAreRefusedWithTheirName)
{
    for (const char *lang : {"VBScript", "PerlScript", "", "JavaScript2"}) {
        // A new prompt for each language, so that exactly one message is expected every time.
        ScriptedPrompt prompt;
        TScriptEngine e(QString::fromLatin1(lang));
        EXPECT_FALSE(e.Created()) << lang;
        ASSERT_EQ(prompt.messages.size(), 1) << lang;
        EXPECT_EQ(prompt.messages[0], QStringLiteral("Skriptovací jazyk %1 není podporován").arg(QLatin1String(lang)));
        // Nothing runs on an engine that was not created.
        EXPECT_FALSE(e.ParseScript(QStringLiteral("var x = 1;")));
        EXPECT_FALSE(e.CallProcedure(QStringLiteral("Main")));
    }
    ScriptedPrompt prompt;
    // The name is accepted in any letter case; only the language itself matters.
    TScriptEngine js(QStringLiteral("jscript"));
    EXPECT_TRUE(js.Created());
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST(ScriptEngine, ParsingRunsGlobalCodeAndProceduresReturnValues)
{
    Recorded rec;
    auto e = recordingEngine(rec);
    // Main reads n, which the global code set while parsing, so the variable has to survive until
    // the call. The doubled backslash leaves the escape for the script to resolve, and its one
    // character comes back as a surrogate pair.
    ASSERT_TRUE(e->ParseScript(QStringLiteral("var n = 40; function Main() { return n + 2; } function Text() { return 'žluť' + '\\u{1F600}'; }")));
    EXPECT_TRUE(e->Parsed());
    TVariant r;
    ASSERT_TRUE(e->CallProcedure(QStringLiteral("Main"), &r));
    // Every script number is a double; a whole one that fits has to arrive as an integer, not as a
    // real.
    ASSERT_EQ(r.Type(), BRST_INT);
    EXPECT_EQ(r.AsInt(), 42);
    ASSERT_TRUE(e->CallProcedure(QStringLiteral("Text"), &r));
    EXPECT_EQ(r.AsString(), QStringLiteral("žluť") + QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(rec.count, 0);
}

TEST(ScriptEngine, CallFunctionPassesArgumentsAndEmptiesTheResultFirst)
{
    Recorded rec;
    auto e = recordingEngine(rec);
    ASSERT_TRUE(e->ParseScript(QStringLiteral("function Join(a, b, c) { return a + '|' + b + '|' + c; } function Nothing() {}")));
    TVariant r(7);
    ASSERT_TRUE(e->CallFunction(QStringLiteral("Join"), {TVariant(1), TVariant(2.5), TVariant(QStringLiteral("x"))}, &r));
    EXPECT_EQ(r.AsString(), QStringLiteral("1|2.5|x"));
    // The variable still holds the joined text from the call before; a function that returns
    // nothing must leave it empty and not keep that text.
    ASSERT_TRUE(e->CallFunction(QStringLiteral("Nothing"), {}, &r));
    EXPECT_TRUE(r.IsEmpty());
}

TEST(ScriptEngine, SyntaxCheckCompilesWithoutRunning)
{
    Recorded rec;
    auto e = recordingEngine(rec);
    ASSERT_TRUE(e->CheckSyntax(QStringLiteral("var ran = 1; function Main() { return ran; }")));
    EXPECT_FALSE(e->HasProcedure(QStringLiteral("Main")));  // nothing ran, nothing defined
    EXPECT_FALSE(e->CheckSyntax(QStringLiteral("var a = 1;\nvar b = 2;\n  if (a) {")));
    // The block is never closed, so the error is found at the end of the text, on the third line,
    // which is 2 when counted from 0. The column is 0 although that line is indented.
    EXPECT_EQ(rec.line, 2);
    EXPECT_EQ(rec.column, 0);
    EXPECT_EQ(rec.source, QStringLiteral("JScript - chyba kompilace"));
    EXPECT_TRUE(rec.description.startsWith(QStringLiteral("SyntaxError"))) << rec.description.toStdString();
}

TEST(ScriptEngine, EmptyTextParsesWithoutTheEngineAndRunMainThenMissesMain)
{
    Recorded rec;
    auto e = recordingEngine(rec);
    // An empty text is a success that defines nothing, so the missing Main shows up only when it
    // is to be called.
    EXPECT_TRUE(e->ParseScript(QString()));
    try {
        (void) e->RunMain(QString());
        FAIL() << "no EScriptingError";
    } catch (const EScriptingError &err) {
        EXPECT_EQ(err.message(), QStringLiteral("The method \"Main\" was not fount in the script..."));
    }
    try {
        (void) e->CallFunction(QStringLiteral("Nope"), {}, nullptr);
        FAIL() << "no EScriptingError";
    } catch (const EScriptingError &err) {
        EXPECT_EQ(err.message(), QStringLiteral("The method Nope was not fount in the script..."));
    }
    EXPECT_FALSE(e->HasProcedure(QStringLiteral("Nope")));
    // The exceptions stand in place of an error record: the handler was never called.
    EXPECT_EQ(rec.count, 0);
}

TEST(ScriptEngine, RunProcedureRunsTheGlobalCodeOnEveryCall)
{
    Recorded rec;
    auto e = recordingEngine(rec);
    // The counter is set to 0 only if it does not exist yet. The first run gives 1 and the second
    // 2, which shows that the global code ran again and that globals survive between runs.
    const QString text = QStringLiteral("if (typeof runs == 'undefined') runs = 0; runs++; function Count() { return runs; }");
    TVariant r;
    ASSERT_TRUE(e->RunProcedure(text, QStringLiteral("Count"), &r));
    EXPECT_EQ(r.AsInt(), 1);
    ASSERT_TRUE(e->RunProcedure(text, QStringLiteral("Count"), &r));
    EXPECT_EQ(r.AsInt(), 2);
}

TEST(ScriptEngine, ErrorPositionsAreKeptFromZeroAndShownFromOne)
{
    struct Case
    {
        const char *script;
        bool compile;  // error while compiling rather than running
        int line;      // counted from 0
        const char *descriptionStart;
    };
    // The line is where the error arose: the function that throws 'boo' is called on the fourth
    // line, but the throw stands on the second, so 1 is expected. A thrown plain string has no
    // error type, and its text alone becomes the description.
    const Case cases[] = {
        {"@", true, 0, "SyntaxError"},
        {"var a = 1;\n\nvar b = ;", true, 2, "SyntaxError"},
        {"var a = 1;\nundefinedName.x = 3;", false, 1, "ReferenceError"},
        {"function f() {\n  throw new Error('boo');\n}\nf();", false, 1, "boo"},
        {"\n\n\nnull.x;", false, 3, "TypeError"},
        {"throw 'plain text';", false, 0, "plain text"},
    };
    for (const Case &c : cases) {
        ScriptedPrompt prompt;  // the handler takes the error: no box
        Recorded rec;
        auto e = recordingEngine(rec);
        EXPECT_FALSE(e->ParseScript(QString::fromUtf8(c.script))) << c.script;
        // This holds for run-time errors as well: a text that compiled but failed in its global
        // code does not count as parsed.
        EXPECT_FALSE(e->Parsed());
        EXPECT_EQ(rec.count, 1) << c.script;
        EXPECT_EQ(rec.line, c.line) << c.script;
        EXPECT_EQ(rec.column, 0) << c.script;
        EXPECT_EQ(rec.source, c.compile ? QStringLiteral("JScript - chyba kompilace") : QStringLiteral("JScript - chyba za běhu"))
            << c.script;
        EXPECT_TRUE(rec.description.startsWith(QString::fromUtf8(c.descriptionStart)))
            << c.script << " gave " << rec.description.toStdString();
        EXPECT_TRUE(prompt.messages.isEmpty()) << c.script;
        EXPECT_EQ(e->ErrorLine(), c.line);
        EXPECT_EQ(e->ErrorText(), QStringLiteral("Source: %1\r\nDescription: %2\r\nLine %3\r\nColumn 1")
                                      .arg(rec.source, rec.description)
                                      .arg(c.line + 1));
    }
}

TEST(ScriptEngine, WithoutAHandlerTheErrorIsShownOnceWithPositionsFromOne)
{
    ScriptedPrompt prompt;
    TScriptEngine e(QStringLiteral("JScript"));
    EXPECT_FALSE(e.ParseScript(QStringLiteral("@")));
    ASSERT_EQ(prompt.messages.size(), 1);
    // The wording of the syntax error is taken from the engine, so the test fixes only the layout
    // around it.
    EXPECT_EQ(prompt.messages[0],
              QStringLiteral("Source: JScript - chyba kompilace\r\nDescription: %1\r\nLine 1\r\nColumn 1").arg(e.ErrorDescription()));
    EXPECT_EQ(e.ErrorLine(), 0);
    EXPECT_EQ(e.ErrorColumn(), 0);
}

TEST(ScriptEngine, AFailedProcedureIsReportedAsAFailure)
{
    Recorded rec;
    auto e = recordingEngine(rec);
    ASSERT_TRUE(e->ParseScript(QStringLiteral("function Main() {\n  return missing();\n}")));
    EXPECT_FALSE(e->CallProcedure(QStringLiteral("Main")));
    EXPECT_EQ(rec.line, 1);
    EXPECT_FALSE(e->RunMain(QStringLiteral("function Main() { throw new Error('no'); }")));
    EXPECT_EQ(rec.description, QStringLiteral("no"));
    // A parse error stops RunProcedure before the call.
    EXPECT_FALSE(e->RunProcedure(QStringLiteral("function Main() {"), QStringLiteral("Main")));
    // The record held a run-time error until now. Had the call gone ahead after the failed parse,
    // the source would be that of a run-time error again.
    EXPECT_EQ(rec.source, QStringLiteral("JScript - chyba kompilace"));
}

TEST(ScriptEngine, ARunawayLoopIsStoppedByTheTimeLimit)
{
    Recorded rec;
    auto e = recordingEngine(rec);
    // The limit is in milliseconds and appears as such in the message below.
    e->SetTimeLimit(200);
    // The script's own try/catch cannot swallow the stop.
    const QString loop = QStringLiteral("function Main() {\n  for (;;) { try { while (true) {} } catch (e) {} }\n}");
    ASSERT_TRUE(e->ParseScript(loop));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(e->CallProcedure(QStringLiteral("Main")));
    // A stopped run has the bare language name as its source, without the suffix that compile and
    // run-time errors carry.
    EXPECT_EQ(rec.source, QStringLiteral("JScript"));
    EXPECT_EQ(rec.description, QStringLiteral("Skript byl přerušen: běžel déle než 200 ms."));
    // The limit counts per call: the engine works again afterwards.
    ASSERT_TRUE(e->ParseScript(QStringLiteral("function Two() { return 2; }")));
    TVariant r;
    EXPECT_TRUE(e->CallProcedure(QStringLiteral("Two"), &r));
    EXPECT_EQ(r.AsInt(), 2);
}

TEST(ScriptEngine, AScriptThatTakesMemoryWithoutEndFailsInsteadOfExhaustingIt)
{
    // One instruction can allocate a lot, so the time check between
    // instructions comes too late for these; the time limit is off here to
    // show that the heap's own limit ends them.
    const char *scripts[] = {
        "var s = 'x'; for (;;) s = s + s;",
        "var s = 'y'; while (s.length < 1048576) s += s; var a = []; for (;;) a.push(s + a.length);",
    };
    // The first script doubles a single string without end. The second doubles one up to 1048576
    // characters, which is 20 doublings, and then keeps adding copies to an array; the appended
    // length makes each copy a different string that needs its own memory.
    for (const char *body : scripts) {
        SCOPED_TRACE(body);
        Recorded rec;
        auto e = recordingEngine(rec);
        e->SetTimeLimit(0);
        ASSERT_TRUE(e->ParseScript(QStringLiteral("function Main() { %1 }").arg(QString::fromLatin1(body))));
        EXPECT_FALSE(e->CallProcedure(QStringLiteral("Main")));
        EXPECT_EQ(rec.count, 1);
        EXPECT_TRUE(rec.description.contains(QStringLiteral("alloc"))) << rec.description.toStdString();
        // What the run held is freed with it: the engine works afterwards.
        ASSERT_TRUE(e->ParseScript(QStringLiteral("function Two() { return new Array(1001).join('z').length; }")));
        TVariant r;
        EXPECT_TRUE(e->CallProcedure(QStringLiteral("Two"), &r));
        // Joining 1001 empty elements puts 1000 separators between them, hence the length of 1000.
        EXPECT_EQ(r.AsInt(), 1000);
    }
}

TEST(ScriptEngine, AStopRequestEndsTheRunAndEveryLaterCall)
{
    Recorded rec;
    auto e = recordingEngine(rec);
    // Without a time limit the loop can end only through the request, so the test cannot pass for
    // the wrong reason.
    e->SetTimeLimit(0);
    TRunSignal started;
    e->AddNamedItem(QStringLiteral("Started"), &started);
    ASSERT_TRUE(e->ParseScript(
        QStringLiteral("function Main() { Started.Now(); while (true) {} } function Two() { return 2; }")));
    // The thread waits until the script has called Started.Now, so the request arrives while Main
    // is running and not before the call.
    std::thread stopper([&] {
        started.Wait();
        e->RequestStop();
    });
    // This must not be an ASSERT: returning here would destroy a thread that has not been joined,
    // which terminates the program.
    EXPECT_FALSE(e->CallProcedure(QStringLiteral("Main")));
    // Release comes before join: had Main failed before reaching Started.Now, the thread could
    // still be waiting and join would never return.
    started.Release();
    stopper.join();
    EXPECT_EQ(rec.description, QStringLiteral("Skript byl přerušen."));
    // Unlike the time limit, which counts anew for each call, the request stays in force, so even
    // a function that would return at once fails and adds a second error.
    EXPECT_FALSE(e->CallProcedure(QStringLiteral("Two")));
    EXPECT_EQ(rec.count, 2);
}

// Engines end without running any collection for finalizers: that holds
// only while no script can give an object one, and the engine's own
// object, the only way to a finalizer, must stay out of every script's
// reach, whatever route the script takes to the global object.
TEST(ScriptEngine, NoScriptReachesTheEnginesOwnObject)
{
    // typeof gives "undefined" for an unknown name instead of throwing, so each probe can return a
    // plain word. The last one uses the in operator because typeof could not tell a missing
    // property from one that is present with the value undefined.
    for (const char *probe : {"typeof Duktape", "typeof this.Duktape", "typeof (function () { return this; })().Duktape",
                              "typeof Function('return this')().Duktape", "'Duktape' in this ? 'present' : 'undefined'"}) {
        Recorded rec;
        auto e = recordingEngine(rec);
        TVariant r;
        ASSERT_TRUE(e->RunMain(QStringLiteral("function Main() { return %1; }").arg(QLatin1String(probe)), &r)) << probe;
        EXPECT_EQ(r.AsString(), QStringLiteral("undefined")) << probe;
    }
}
