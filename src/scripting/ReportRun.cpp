#include "scripting/ReportRun.h"

#include "document/model.h"
#include "model/struct_templates.h"
#include "scripting/ReportRtf.h"
#include "scripting/ScriptEngine2.h"
#include "scripting/ScriptHost.h"
#include "scripting/StandardObjects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

bool RunRtfReport(TTemplate &reportTemplate, TModel *model, TBRAO_Rtf &report, const QString &outputFile,
                  const TReportRunOptions &options)
{
    if (!ConfirmScriptTemplateRun(reportTemplate))
        return false;
    const QFileInfo target(outputFile);
    if (!QDir().mkpath(target.absolutePath()))
        throw EScriptingError(QStringLiteral("Složku %1 nelze vytvořit").arg(target.absolutePath()));
    // The unfinished report lives under a name of its own beside the
    // output, so that the rename at the end stays on one file system.
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        throw EScriptingError(QStringLiteral("Report %1 nelze zapsat: %2").arg(outputFile, part.errorString()));
    part.close();

    IScriptHost &host = scriptHost();
    {
        TStandardScriptObjects objects;
        TScriptEngine2 engine(host.GetScriptLanguageName(reportTemplate.Language), &reportTemplate);
        engine.Model = model;
        if (!engine.Created())
            throw EScriptingError(QStringLiteral("Jazyk šablony %1 nemá skriptovací stroj").arg(reportTemplate.Name()));
        QString error;
        engine.OnScriptError = [&error](TScriptEngine *sender, const QString &, const QString &, int, int) {
            error = sender->ErrorText();
        };
        objects.TextStream.FileName = part.fileName();
        engine.AddNamedItem(QStringLiteral("Template"), &reportTemplate);
        engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
        objects.Register(engine, host);
        TStandardScriptObjects::RegisterReport(engine, report);
        if (model)
            engine.AddNamedItem(QStringLiteral("Model"), model);
        if (options.Started)
            options.Started(engine);
        if (!engine.RunProcedure(reportTemplate.Value.join(QStringLiteral("\r\n")), QStringLiteral("Main")))
            throw EScriptingError(error.isEmpty() ? engine.ErrorText() : error);
    }
    if (QFileInfo(part.fileName()).size() == 0)
        throw EScriptingError(QStringLiteral("Šablona %1 nezapsala žádný report").arg(reportTemplate.Name()));
    if (QFile::exists(outputFile) && !QFile::remove(outputFile))
        throw EScriptingError(QStringLiteral("Report %1 nelze nahradit: soubor nelze smazat").arg(outputFile));
    if (!part.rename(outputFile))
        throw EScriptingError(QStringLiteral("Report %1 nelze zapsat: %2").arg(outputFile, part.errorString()));
    part.setAutoRemove(false);
    return true;
}
