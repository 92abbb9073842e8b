// The interface storage ("InterfaceList" / "Storage") and "System".
#include "script_fixture.h"

#include "model/tools.h"

#include <gtest/gtest.h>

// Runs short scripts against the interface storage and the System object and compares each result
// as text. The storage tests cover lookup by name and what remains once the run that filled the
// storage has ended; the System test replaces the shell-open handler with a recorder, so nothing
// is really opened.
TEST(StorageObject, WhatScriptsCall)
{
    TStorageInterface storage;
    ScriptRun run(&storage);
    // The cases share one storage and depend on their order. The first stores two entries under X
    // and finds the older one, ignoring case and surrounding blanks; the second deletes just that
    // one, so the Log entry shows up; Clear then removes it.
    const ScriptCase cases[] = {
        {"InterfaceList.AddInterface('X', TextStream); InterfaceList.AddInterface('X', Log);"
         "return InterfaceList.GetInterfaceByName(' x ').InterfaceName",
         "ITextStream"},
        {"InterfaceList.DeleteInterfaceByName('X'); return InterfaceList.GetInterfaceByName('X').InterfaceName", "ILog"},
        {"InterfaceList.DeleteInterfaceByName('nothing here'); return InterfaceList.GetInterfaceByName('never stored')", "null"},
        {"InterfaceList.Clear(); return InterfaceList.GetInterfaceByName('X')", "null"},
        {"return InterfaceList.InterfaceName", "IInterfaceStorage"},
    };
    EXPECT_SCRIPT_CASES(run, cases);
}

TEST(StorageObject, EntriesOutliveTheRunOnlyWhileTheirObjectsLive)
{
    TStorageInterface storage;
    // Declared outside the block, like the storage, so that both are still alive when the first
    // run is destroyed at its end.
    TSysUtils shared;  // an object that outlives the runs
    {
        ScriptRun first(&storage);
        first.engine->AddNamedItem(QStringLiteral("Shared"), &shared);
        EXPECT_EQ(first.run(QStringLiteral("InterfaceList.AddInterface('shared', Shared);"
                                           "InterfaceList.AddInterface('stream', TextStream);"
                                           "InterfaceList.AddInterface('array', [1, 2, 3]);"
                                           "return InterfaceList.GetInterfaceByName('array').length")),
                  QStringLiteral("3"));
        // All three entries count while the run is alive; leaving the block takes the count from 3
        // to 1.
        EXPECT_EQ(storage.Count(), 3);
    }
    // The run's TextStream and its script array are gone with the run; the
    // shared object is found by a later run under the other item name.
    EXPECT_EQ(storage.Count(), 1);
    ScriptRun second(&storage, nullptr, QStringLiteral("Storage"));
    // A name whose object has gone gives null, just like a name never stored, so a script can test
    // for it.
    EXPECT_EQ(second.run(QStringLiteral("return Storage.GetInterfaceByName('SHARED').IntToStr(5) + '|'"
                                        " + Storage.GetInterfaceByName('stream') + '|' + Storage.GetInterfaceByName('array')")),
              QStringLiteral("5|null|null"));
}

TEST(SystemObject, WhatScriptsCall)
{
    QStringList opened;
    bool succeed = true;
    // The handler holds references to opened and succeed, so it must be removed before this test
    // returns. Its result decides whether ShellExecute throws in the script.
    SetShellOpenHandler([&](const QString &op, const QString &file, const QString &params, const QString &dir) {
        opened << QStringList{op, file, params, dir}.join(QLatin1Char('|'));
        return succeed;
    });
    ScriptRun run;
    const ScriptCase cases[] = {
        {"try { System.CreateOleObject('Excel.Application'); } catch (e) { return e.source + ': ' + e.message; }",
         "CREATEOLEOBJECT: CreateOleObject: objekty COM nejsou na této platformě k dispozici (Excel.Application)"},
        {"try { System.GetActiveOleObject('Word.Application'); } catch (e) { return e.message; }",
         "GetActiveOleObject: objekty COM nejsou na této platformě k dispozici (Word.Application)"},
        {"System.ShellExecute('open', '/tmp/report.html', '', '', 1); return 'ok'", "ok"},
        {"System.ShellExecute('', '/usr/bin/prog', '-a \"b c\"; rm -rf /', '/tmp', 0); return 'ok'", "ok"},
        {"return System.InterfaceName", "ISystem"},
    };
    EXPECT_SCRIPT_CASES(run, cases);
    // The texts reach the handler unchanged: it builds an argument list,
    // never a shell command line.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("open|/tmp/report.html||"),
                                   QStringLiteral("|/usr/bin/prog|-a \"b c\"; rm -rf /|/tmp")}));
    // The handler sees the change through its reference, so the next call fails and the script
    // catches an error naming the file.
    succeed = false;
    EXPECT_EQ(run.run(QStringLiteral("try { System.ShellExecute('open', '/no/such.file', '', '', 1); } catch (e) { return e.message; }")),
              QStringLiteral("Soubor /no/such.file nelze otevřít ani spustit"));
    SetShellOpenHandler({});
}
