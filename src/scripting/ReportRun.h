#pragma once
// One run of a report template: its "Main" runs with the report object
// ("Rtf" or "HTML") among the standard objects and "Model", and with
// TextStream.FileName preset to where the report goes.
//
// A failed or stopped run never leaves a file that looks like a finished
// report: the template writes to a temporary name beside the output, and
// only a successful run renames it to the output file (replacing an older
// report).  The report dialogs call this; so do the tests and the
// benchmarks, which see what a user's run does.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TBRAO_HTML;
class TBRAO_Rtf;
class TModel;
class TScriptEngine;
class TTemplate;

class QTemporaryDir;

// Where an unfinished report lives until its run succeeded: a hidden folder
// of its own beside the output (".<output>.XXXXXX.part"), so that the move
// at the end stays on one file system, holding the report (RTF) or its
// pages (HTML, several pages and the copied style).  Destroyed without
// Commit, it removes everything the run wrote.  The run holds a lock on its
// folder; what a killed run left (such folders, and the staging files of
// earlier versions, that no run holds) is removed when the next report is
// staged into the same folder.
class TReportStaging
{
public:
    enum class Kind { File, Folder };
    // Throws EScriptingError when the output's folder cannot be made or
    // written.
    TReportStaging(const QString &outputFile, Kind kind);
    ~TReportStaging();
    TReportStaging(const TReportStaging &) = delete;
    TReportStaging &operator=(const TReportStaging &) = delete;

    // The name the run writes its report (its first page) to.
    QString StagedFile() const { return m_staged; }
    // Puts what the run wrote in place of the output, replacing an older
    // report; the first page goes last, so that a move failing half way
    // leaves no page that opens as the whole report.  Throws
    // EScriptingError (naming templateName) when the run wrote nothing or
    // a file cannot be moved.
    void Commit(const QString &templateName);

private:
    QString m_output;
    Kind m_kind;
    QString m_staged;
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_lock = -1;
};

struct TReportRunOptions
{
    // Called with the engine before the script starts: a dialog keeps it to
    // request a stop.
    std::function<void(TScriptEngine &)> Started;
};

// False when the user declined a model file's template (nothing ran);
// EScriptingError when the script failed or was stopped, or the report
// could not be put in place (the message says why).
bool RunRtfReport(TTemplate &reportTemplate, TModel *model, TBRAO_Rtf &report, const QString &outputFile,
                  const TReportRunOptions &options = {});

// The HTML report: the template writes its pages into a folder of its own
// beside the output; only a successful run moves them (with the copied
// style sheet and pictures) next to the output file, whose name is the
// first page's.  The report's FileName is set from outputFile.
bool RunHtmlReport(TTemplate &reportTemplate, TModel *model, TBRAO_HTML &report, const QString &outputFile,
                   const TReportRunOptions &options = {});

// Lets the report-type scripts define the report types of the HTML report:
// "Main" of every enabled script template bound to the HTML report's load
// event (category 5, event 2), from the model's own templates, its
// definition override, its definition, the user's set and the system set,
// the first of each name.  A model's own template runs only with the
// user's consent.  Returns the errors, one text per failing template; the
// others still run.
QStringList LoadHtmlReportTypes(TBRAO_HTML &report, TModel *model);
