/*
 * Turns the argument list into one action for the caller to carry out, choosing by the number of
 * arguments first and by their content second. The helpers compare trimmed text without regard to
 * letter case, so a lone argument can be dropped as an automation switch or as a file already
 * reopened. Nothing is kept between calls and no file is opened here.
 */
#include "cmdline.h"

#include <QFileInfo>

namespace {

bool isAutomationSwitch(const QString &arg)
{
    const QString a = arg.trimmed();
    // The length is tested first, so a[0] is not reached for an empty argument.
    if (a.size() < 2 || (a[0] != QLatin1Char('-') && a[0] != QLatin1Char('/')))
        return false;
    const QString word = a.mid(1);
    return word.compare(QStringLiteral("embedding"), Qt::CaseInsensitive) == 0
           || word.compare(QStringLiteral("automation"), Qt::CaseInsensitive) == 0;
}

bool isRestored(const QString &arg, const QStringList &restoredFiles)
{
    const QString plain = arg.trimmed();
    // A relative argument is resolved against the current directory: "m.x" given in /home/u
    // matches a restored "/home/u/m.x".
    const QString absolute = QFileInfo(plain).absoluteFilePath();
    for (const QString &f : restoredFiles) {
        const QString r = f.trimmed();
        if (r.compare(plain, Qt::CaseInsensitive) == 0 || r.compare(absolute, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// Looks at each position, so "/P x -automation" is an automation start here, while
// ParseCommandLine reports a wrong count for the same three arguments.
bool IsAutomationStart(const QStringList &args)
{
    for (const QString &a : args) {
        if (isAutomationSwitch(a))
            return true;
    }
    return false;
}

TCommandLineAction ParseCommandLine(const QStringList &args, const QStringList &restoredFiles)
{
    TCommandLineAction action;
    switch (args.size()) {
    case 0:
        return action;
    case 1:
        // An automation start passes its switch alone; it names no file.
        if (isAutomationSwitch(args[0]) || isRestored(args[0], restoredFiles))
            return action;
        action.kind = TCommandLineAction::Open;
        action.file = args[0];
        return action;
    case 2: {
        const QString flag = args[0].trimmed().toUpper();
        if (flag == QStringLiteral("/P") || flag == QStringLiteral("-P")) {
            action.kind = TCommandLineAction::Print;
            // File names keep their letter case: on this file system it matters.
            action.file = args[1].trimmed();
            return action;
        }
        action.kind = TCommandLineAction::Error;
        action.message = QStringLiteral("Špatné parametry");
        return action;
    }
    default:
        action.kind = TCommandLineAction::Error;
        action.message = QStringLiteral("Nesprávný počet parametrů");
        return action;
    }
}
