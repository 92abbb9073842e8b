#pragma once
// One script run over the standard objects, as a runner makes it: the
// run's objects first, then the engine; the storage and the menu manager
// are shared and outlive the run.  run() executes a Main body and gives its
// result as text, or "ERROR <source>: <description>" when the script failed.

#include "scripting/MsScriptEngine.h"
#include "model/datetime.h"
#include "scripting/ScriptDialogs.h"
#include "scripting/StandardObjects.h"

#include "qt_print.h"
#include "scripted_prompt.h"

#include <deque>
#include <memory>
#include <optional>

// Answers the script objects' dialogs from queues and records what was asked.
class ScriptedDialogs : public IScriptDialogs
{
public:
    ScriptedDialogs() { setScriptDialogs(this); }
    ~ScriptedDialogs() override { setScriptDialogs(nullptr); }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    std::deque<QString> files;                  // chosen file names; empty: cancelled
    std::deque<std::optional<QString>> inputs;  // entered texts; nullopt: cancelled
    QStringList asked;                          // every dialog with its arguments
    bool confirm = false;

    QString OpenFileName(const QString &filter, const QString &ext, const QString &dir) override
    {
        asked << QStringLiteral("open|%1|%2|%3").arg(filter, ext, dir);
        return next();
    }
    QString SaveFileName(const QString &filter, const QString &ext, const QString &dir) override
    {
        asked << QStringLiteral("save|%1|%2|%3").arg(filter, ext, dir);
        return next();
    }
    bool Confirm(const QString &text) override
    {
        asked << QStringLiteral("confirm|") + text;
        return confirm;
    }
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override
    {
        asked << QStringLiteral("input|%1|%2|%3").arg(caption, prompt, value);
        if (inputs.empty() || !inputs.front()) {
            if (!inputs.empty())
                inputs.pop_front();
            return false;
        }
        value = *inputs.front();
        inputs.pop_front();
        return true;
    }
    void ExecuteScript(const QString &caption, const QString &name, const QString &proc, int w, int h) override
    {
        asked << QStringLiteral("execute|%1|%2|%3|%4|%5").arg(caption, name, proc).arg(w).arg(h);
    }

private:
    QString next()
    {
        if (files.empty())
            return {};
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

class ScriptRun
{
public:
    explicit ScriptRun(TStorageInterface *storage = nullptr, TMenuManager *menu = nullptr,
                       const QString &storageName = QStringLiteral("InterfaceList"))
        : objects(std::make_unique<TStandardScriptObjects>()),
          engine(std::make_unique<TScriptEngine>(QStringLiteral("JScript")))
    {
        engine->OnScriptError = [this](TScriptEngine *, const QString &s, const QString &d, int, int) {
            errors << QStringLiteral("ERROR %1: %2").arg(s, d);
        };
        objects->Register(*engine, storage, storageName, menu, &log);
    }
    ~ScriptRun()
    {
        engine.reset();  // the engine goes first, then the objects
        objects.reset();
    }
    ScriptRun(const ScriptRun &) = delete;
    ScriptRun &operator=(const ScriptRun &) = delete;

    QString run(const QString &body)
    {
        errors.clear();
        TVariant r;
        if (!engine->RunMain(QStringLiteral("function Main() {\n") + body + QStringLiteral("\n}"), &r))
            return errors.join(QLatin1Char(';'));
        return text(r);
    }

    static QString text(const TVariant &r)
    {
        switch (r.Type()) {
        case BRST_EMPTY: return QStringLiteral("undefined");
        case BRST_NULL: return QStringLiteral("null");
        case BRST_BOOL: return r.AsBool() ? QStringLiteral("true") : QStringLiteral("false");
        case BRST_INT: return QString::number(r.AsInt());
        case BRST_REAL: return QString::number(r.AsReal(), 'g', 17);
        case BRST_STRING: return r.AsString();
        case BRST_DATE: return DateTimeToQDateTime(r.AsReal()).toString(Qt::ISODate);
        case BRST_DISP: return r.AsObject() ? r.AsObject()->ClassName() : QStringLiteral("null");
        }
        return {};
    }

    TConsoleStringList log;
    std::unique_ptr<TStandardScriptObjects> objects;
    std::unique_ptr<TScriptEngine> engine;
    QStringList errors;
};

// A table row: a Main body and the text its result must give.
struct ScriptCase
{
    const char *body;
    const char *expected;
};

#define EXPECT_SCRIPT_CASES(runner, cases)                                                                   \
    for (const ScriptCase &c : cases)                                                                       \
    EXPECT_EQ((runner).run(QString::fromUtf8(c.body)), QString::fromUtf8(c.expected)) << c.body
