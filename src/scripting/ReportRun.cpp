#include "scripting/ReportRun.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/struct_templates.h"
#include "scripting/ReportHtml.h"
#include "scripting/ReportRtf.h"
#include "scripting/ScriptEngine2.h"
#include "scripting/ScriptHost.h"
#include "scripting/StandardObjects.h"
#include "scripting/TemplateRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Runs "Main" of the template with the standard objects, "Model" and the
// report registered by the caller; TextStream.FileName is preset.
void RunReportScript(TTemplate &reportTemplate, TModel *model, const QString &textStreamFile,
                     const std::function<void(TScriptEngine &)> &registerReport, const TReportRunOptions &options)
{
    IScriptHost &host = scriptHost();
    TStandardScriptObjects objects;
    // Bound to the model's window: the report's diagram pictures.  A model
    // without a window gives the script no such object, which it can ask for.
    const std::unique_ptr<TBRAO> exportImage = model ? host.CreateExportImage(model) : nullptr;
    TScriptEngine2 engine(host.GetScriptLanguageName(reportTemplate.Language), &reportTemplate);
    engine.Model = model;
    if (!engine.Created())
        throw EScriptingError(QStringLiteral("Jazyk šablony %1 nemá skriptovací stroj").arg(reportTemplate.Name()));
    QString error;
    engine.OnScriptError = [&error](TScriptEngine *sender, const QString &, const QString &, int, int) {
        error = sender->ErrorText();
    };
    objects.TextStream.FileName = textStreamFile;
    engine.AddNamedItem(QStringLiteral("Template"), &reportTemplate);
    engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
    objects.Register(engine, host);
    registerReport(engine);
    if (model)
        engine.AddNamedItem(QStringLiteral("Model"), model);
    if (exportImage)
        engine.AddNamedItem(QStringLiteral("ExportImage"), exportImage.get());
    if (options.Started)
        options.Started(engine);
    if (!engine.RunProcedure(reportTemplate.Value.join(QStringLiteral("\r\n")), QStringLiteral("Main")))
        throw EScriptingError(error.isEmpty() ? engine.ErrorText() : error);
}

} // namespace

namespace {

// ".sales.rtf.AbCdEf.part", ".sales.XyZabc.part": what a report run stages
// beside its output, a dot, the output's name, six random letters, ".part".
bool IsStagingName(const QString &name)
{
    constexpr qsizetype suffix = 5;  // ".part"
    const qsizetype end = name.size() - suffix;
    if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(QLatin1String(".part")) || end < 9 || name[end - 7] != u'.')
        return false;
    for (qsizetype i = end - 6; i < end; ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

// Descriptors of a folder or file with an exclusive advisory lock, which a
// running report holds on its staging folder for as long as it runs.
int OpenLocked(const QString &path, bool folder, bool wait)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return -1;
    int r;
    do
        r = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void CloseFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Removes what killed report runs left beside their outputs in the folder:
// staging folders (and the staging files of earlier versions) that no
// running report holds.  Whatever cannot be judged stays.
void RemoveStaleStagings(const QString &folder)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        if (!IsStagingName(info.fileName()) || info.isSymLink())
            continue;
        int fd = OpenLocked(info.absoluteFilePath(), info.isDir(), false);
        if (fd < 0)
            continue;
        if (info.isDir())
            QDir(info.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(info.absoluteFilePath());
        CloseFd(fd);
    }
}

} // namespace

TReportStaging::TReportStaging(const QString &outputFile, Kind kind) : m_output(outputFile), m_kind(kind)
{
    const QFileInfo target(outputFile);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        throw EScriptingError(QStringLiteral("Složku %1 nelze vytvořit").arg(folder));
    // The output folder is locked while leftovers are looked for and while
    // a new staging folder is made and locked: a run starting beside this
    // one never takes the new folder for a leftover.
    int folderLock = OpenLocked(folder, true, true);
    RemoveStaleStagings(folder);
    // Both kinds stage in a folder of their own, which keeps its lock
    // whatever the script does to the files inside.
    const QString name = kind == Kind::File ? target.fileName() : target.completeBaseName();
    m_folder = std::make_unique<QTemporaryDir>(folder + QStringLiteral("/.") + name + QStringLiteral(".XXXXXX.part"));
    if (!m_folder->isValid()) {
        CloseFd(folderLock);
        throw EScriptingError(QStringLiteral("Report %1 nelze zapsat: %2").arg(outputFile, m_folder->errorString()));
    }
    m_lock = OpenLocked(m_folder->path(), true, false);
    CloseFd(folderLock);
    m_staged = m_folder->path() + QLatin1Char('/') + target.fileName();
}

TReportStaging::~TReportStaging()
{
    m_folder.reset();
    CloseFd(m_lock);
}

void TReportStaging::Commit(const QString &templateName)
{
    if (m_kind == Kind::File && QFileInfo(m_staged).size() == 0)
        throw EScriptingError(QStringLiteral("Šablona %1 nezapsala žádný report").arg(templateName));
    const QString folder = QFileInfo(m_output).absolutePath();
    if (!QFileInfo::exists(m_staged))
        throw EScriptingError(QStringLiteral("Šablona %1 nezapsala první stránku reportu %2")
                                  .arg(templateName, QFileInfo(m_output).fileName()));
    QStringList files;
    QDirIterator it(m_folder->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (QFileInfo(f) != QFileInfo(m_staged))
            files << f;
    }
    files << m_staged;
    for (const QString &from : std::as_const(files)) {
        const QString to = folder + QLatin1Char('/') + QDir(m_folder->path()).relativeFilePath(from);
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) || (QFile::exists(to) && !QFile::remove(to)) || !QFile::rename(from, to))
            throw EScriptingError(QStringLiteral("Report %1 nelze zapsat: soubor %2 nelze přesunout").arg(m_output, to));
    }
}

bool RunRtfReport(TTemplate &reportTemplate, TModel *model, TBRAO_Rtf &report, const QString &outputFile,
                  const TReportRunOptions &options)
{
    if (!ConfirmScriptTemplateRun(reportTemplate))
        return false;
    TReportStaging staging(outputFile, TReportStaging::Kind::File);
    RunReportScript(reportTemplate, model, staging.StagedFile(),
                    [&report](TScriptEngine &engine) { TStandardScriptObjects::RegisterReport(engine, report); }, options);
    staging.Commit(reportTemplate.Name());
    return true;
}

bool RunHtmlReport(TTemplate &reportTemplate, TModel *model, TBRAO_HTML &report, const QString &outputFile,
                   const TReportRunOptions &options)
{
    if (!ConfirmScriptTemplateRun(reportTemplate))
        return false;
    TReportStaging staging(outputFile, TReportStaging::Kind::Folder);
    report.SetFileName(staging.StagedFile());
    RunReportScript(reportTemplate, model, staging.StagedFile(),
                    [&report](TScriptEngine &engine) { TStandardScriptObjects::RegisterReport(engine, report); }, options);
    staging.Commit(reportTemplate.Name());
    report.SetFileName(outputFile);
    return true;
}

QStringList LoadHtmlReportTypes(TBRAO_HTML &report, TModel *model)
{
    QStringList names;
    QList<TTemplate *> scripts;
    auto collect = [&](const TTemplateList &list) {
        for (int i = 0; i < list.Count(); ++i) {
            TTemplate *t = list.GetTemplate(i);
            if (t->EventScriptType != seHtmlTemplateLoad || t->Category != 5 || t->Language == 0 || !t->Enabled
                || names.contains(t->Name()))
                continue;
            names << t->Name();
            scripts << t;
        }
    };
    IDocumentSettings &settings = model ? model->Settings() : documentSettings();
    if (model) {
        collect(model->Templates);
        if (TCustomModelDef *custom = model->GetCustomModelDef())
            collect(custom->Templates);
        if (model->Definition)
            collect(model->Definition->Templates);
    }
    if (TCustomList_Sady *user = settings.CustomDefinitions())
        collect(user->Templates);
    if (tlist_sady *system = settings.Definitions())
        collect(system->Templates);

    QStringList errors;
    for (TTemplate *t : std::as_const(scripts)) {
        try {
            if (!ConfirmScriptTemplateRun(*t))
                continue;
            RunReportScript(*t, model, QString(),
                            [&report](TScriptEngine &engine) { TStandardScriptObjects::RegisterReport(engine, report); }, {});
        } catch (const EBrindleError &e) {
            errors << e.message();
        }
    }
    return errors;
}
