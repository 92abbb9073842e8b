#pragma once
// The program's command line: what the first tick of the main window does
// with it, decided without any window so that it can be checked on its own.
//
//   (nothing)            nothing
//   FILE                 open the file
//   -embedding           nothing (an automation start)
//   /P FILE, -P FILE     open the model, print every page, close the program
//   two other arguments  "Špatné parametry"
//   three or more        "Nesprávný počet parametrů"

#include <QString>
#include <QStringList>

struct TCommandLineAction
{
    enum Kind { Nothing, Open, Print, Error };
    Kind kind = Nothing;
    QString file;    // Open, Print
    QString message; // Error
};

// `args` without the program name; `restoredFiles` are the files the
// desktop restore has just reopened (a single argument naming one of them
// is not opened twice).
TCommandLineAction ParseCommandLine(const QStringList &args, const QStringList &restoredFiles = {});

// Whether an automation client started the process ("-embedding" or
// "-automation", with "-" or "/", letter case ignored).
bool IsAutomationStart(const QStringList &args);
