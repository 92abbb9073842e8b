#pragma once
// One generation run of a model's script, as the generation dialog drives
// it and as tests and the command line can drive it without a window:
// the switches (with what the definition cannot do forced off), the chosen
// entities, the optional verification, "template(createdatabase)", letter
// case, blank lines and the output file.
//
//   TGenerationRun run(model);
//   TGenerationSettings s = TGenerationSettings::FromModel(model);
//   TGenerationOutcome out = run.Run(s, TGenerationRun::AllEntities(model));

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TEntity;
class TGenerator;
class TModel;

// A check box of the dialog: the generator option it sets, the model's
// saved default and the definition's capability flag without which it is
// off (empty: always available).
struct TGenerationSwitch
{
    QString Option;
    bool TModel::*Setting;
    QString Capability;
};

// A referential-integrity case: declarative (true) or by trigger (false).
struct TIntegritySwitch
{
    QString Option;
    bool TModel::*Setting;
    QString Capability;
};

// The switches of the first table, in the dialog's order.
const std::vector<TGenerationSwitch> &GenerationSwitches();
// The ten referential-integrity cases.
const std::vector<TIntegritySwitch> &IntegritySwitches();

// What one run is asked to do.
struct TGenerationSettings
{
    // Option name (of both tables above) -> on.  A name missing is off.
    QHash<QString, bool> Switches;
    int LetterCase = 0;  // 0 as written, 1 upper, 2 lower
    QString OutputFile;
    bool Verify = false;
    QString Template = QStringLiteral("createdatabase");

    bool Switch(const QString &option) const { return Switches.value(option, false); }

    // The model's saved defaults.
    static TGenerationSettings FromModel(const TModel &model);
    // What a new generation dialog starts with: the model's saved defaults,
    // or, when they choose no object kind at all (a model read from a
    // database), every kind without the drops.
    static TGenerationSettings ForNewRun(const TModel &model);
    // Every switch on (the drops as asked) and every integrity case
    // declarative; what the definition cannot do is forced off by the run.
    static TGenerationSettings Everything(bool drops = true);
    // "Default": the model's saved defaults become these (marks the model).
    void SaveToModel(TModel &model, qint32 submodelFilter, bool selectedOnly) const;
};

// Whether the definition of the model serves the capability (an empty
// name always does).
bool HasCapability(const TModel &model, const QString &capability);

// Letter case of generated SQL: mode 1 upper, 2 lower, anything else leaves
// it.  Only the SQL words change: string literals ('...'), quoted
// identifiers ("..." and `...`) and comments (-- to the line end, /* */)
// keep their letters, so that data and names the server stores exactly
// stay as the model has them.
QString ConvertLetterCase(const QString &text, int mode);

// A relative output name is taken in the model's folder; a model never
// saved uses `fallbackFolder` (the files folder of the settings) and,
// without one, the current folder.  Nothing changes the process's current
// folder.
QString ResolveOutputPath(const TModel &model, const QString &fileName, const QString &fallbackFolder);

// Writes the lines with LF line ends, UTF-8, through a temporary file and a
// rename: either the whole script is there or the old file is unchanged.
// A failure raises EFileError with the reason.
void WriteScriptFile(const QStringList &lines, const QString &path);

struct TGenerationOutcome
{
    enum Status { Written, WriteFailed, Refused };
    Status State = Written;
    QStringList Lines;   // the script as written (or to be written)
    QString FilePath;    // where it was (to be) written
    QString WriteError;  // the reason of WriteFailed
    qint64 ElapsedMs = 0;
    int Objects = 0;     // entities the run was asked for
    qint64 Bytes = 0;    // of the file written
    bool Empty = false;  // the script holds no statement, only blank lines
};

class TGenerationRun
{
public:
    explicit TGenerationRun(TModel &model);
    ~TGenerationRun();
    TGenerationRun(const TGenerationRun &) = delete;
    TGenerationRun &operator=(const TGenerationRun &) = delete;

    TModel &Model() const { return m_model; }
    TGenerator &Generator() { return *m_generator; }

    // The generator's switches from the settings, each switch whose
    // capability the definition lacks forced off.
    void ApplySwitches(const TGenerationSettings &settings);

    // Every entity of the model, in model order.
    static QSet<qint32> AllEntities(const TModel &model);
    // The entities the dialog ticks for the submodel filter (0 the main
    // view) and "Pouze vybrané entity".
    static QSet<qint32> FilteredEntities(const TModel &model, qint32 submodelId, bool selectedOnly);

    // The text of the settings' template over the chosen entities (in model
    // order; each entity's run mark set or cleared), line ends as LF, no
    // letter case or blank-line cut: the generator's own output.
    QString Generate(const TGenerationSettings &settings, const QSet<qint32> &chosen);

    // The whole run: switches, entities, verification (when asked),
    // generation, letter case, blank runs cut to two, the file.  Errors of
    // the templates and of the verification are raised (ESilentAbort when
    // the user stopped); a failed write comes back as WriteFailed with the
    // text kept.
    TGenerationOutcome Run(const TGenerationSettings &settings, const QSet<qint32> &chosen);

    // Asks the running generation to stop: its next command asks the user.
    void Stop();
    bool IsRunning() const { return m_running; }

    // Runs the verification into lines; false when it found errors.
    std::function<bool(TModel &model, QStringList &lines)> Verifier;
    // Shows the verification's lines before the question whether to go on.
    std::function<void(const QStringList &lines)> ShowVerificationErrors;
    // Progress while the template runs: the entity being generated
    // (position among the chosen ones, from 1) and how many there are.
    // Called at most every few dozen milliseconds, after pending events
    // were processed.
    std::function<void(int position, int total, const QString &table)> OnProgress;
    // Where a relative output name goes for a model never saved.
    QString FallbackFolder;

private:
    void collectEntities(const QSet<qint32> &chosen);
    void breathe();

    TModel &m_model;
    std::unique_ptr<TGenerator> m_generator;
    bool m_running = false;
    QHash<qint32, int> m_positions;
    qint64 m_lastBreath = 0;
};
