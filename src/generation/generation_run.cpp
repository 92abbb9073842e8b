/*
 * Turns a model's saved choices and a set of entity ids into SQL text and writes that text to a
 * file. Two static tables tie each generator option to a model field and a capability name, and
 * loading, saving and applying the settings all walk them. Run() may verify first, then has
 * Generate() set the switches, mark the entities and evaluate the template, and afterwards shapes
 * the text and saves it. While the template runs, the generator calls back into the run, which is
 * where events are processed, progress is reported and a stop can arrive.
 */
#include "generation/generation_run.h"

#include "document/docsettings.h"
#include "document/model.h"
#include "generation/generator.h"
#include "model/errors.h"
#include "model/filetools.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/struct_submodel.h"
#include "model/tools.h"

#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

using namespace Qt::StringLiterals;

// How often a running template lets pending events through.
constexpr qint64 kBreathMs = 40;

// Counts from the first call, not from a calendar time, so a change of the system clock cannot
// upset the intervals. Only differences between two results mean anything.
qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

// One row serves both directions: the member pointer reads the saved default and writes it back.
// The option name is more than a key, because Everything() takes a row for a drop when its name
// starts with LDROP.
const std::vector<TGenerationSwitch> &GenerationSwitches()
{
    static const std::vector<TGenerationSwitch> table = {
        {u"LDROPTABLEGENER"_s, &TModel::LDROPTABLESGENER, {}},
        {u"LTRIGGERSGENER"_s, &TModel::LTRIGGERSGENER, u"lTriggerSupp"_s},
        {u"LTABLEGENER"_s, &TModel::LTABLESGENER, {}},
        {u"LINDEXGENER"_s, &TModel::LINDEXESGENER, {}},
        {u"LREFINTEGGENER"_s, &TModel::LDRIGENER, u"lDRISupp"_s},
        {u"LDROPINDEXGENER"_s, &TModel::LDROPINDEXESGENER, {}},
        {u"LDROPTRIGGERGENER"_s, &TModel::LDROPTRIGGERSGENER, u"lTriggerSupp"_s},
        {u"LTRIGGERSUSERGENER"_s, &TModel::LTRIGGERSUSERGENER, {}},
        {u"LBEFORESCRIPT"_s, &TModel::LSCRIPTBEFOREGENER, {}},
        {u"LAFTERSCRIPT"_s, &TModel::LSCRIPTAFTERGENER, {}},
        {u"LDOMAINGENER"_s, &TModel::LDOMAINSGENER, u"lDomainSupp"_s},
        {u"LDROPDOMAINGENER"_s, &TModel::LDROPDOMAINSGENER, u"lDomainSupp"_s},
        {u"LPKGENER"_s, &TModel::LPKGENER, {}},
        {u"LALTERKEYSGENER"_s, &TModel::LALTERKEYGENER, u"lAlterKeySupp"_s},
        {u"LPROCEDURESGENER"_s, &TModel::LPROCEDURESGENER, u"lProceduresSupp"_s},
        {u"LVIEWSGENER"_s, &TModel::LVIEWSGENER, u"lViewsSupp"_s},
        {u"LDROPTRIGGERSLISTGENER"_s, &TModel::GenDropUserTriggers, {}},
        {u"LDROPPROCEDURESGENER"_s, &TModel::GenDropProcedures, u"lProceduresSupp"_s},
        {u"LDROPVIEWSGENER"_s, &TModel::GenDropViews, u"lViewsSupp"_s},
        {u"LROLEGENER"_s, &TModel::GenRoles, u"lRoleSupp"_s},
        {u"LROLEPERMISSGENER"_s, &TModel::GenRolePermissions, u"lPermissRoleToObjectSupp"_s},
        {u"LUSERPERMISSGENER"_s, &TModel::GenUserPermissions, u"lPermissUserToObjectSupp"_s},
        {u"LUSERTOROLEGENER"_s, &TModel::GenUsersInRoles, u"lPermissUserToRoleSupp"_s},
        {u"LENTITYOTHERS"_s, &TModel::LENTITYOTHERSGENER, {}},
        {u"LPKASCONSTRAINT"_s, &TModel::LPKASCONSTRAINTGENER, u"lConstraintPkSupp"_s},
        {u"LFKASCONSTRAINT"_s, &TModel::LFKASCONSTRAINTGENER, u"lConstraintFkSupp"_s},
        {u"DICTASDOMAIN"_s, &TModel::LDICTASDOMAINSGENER, u"lDomainSupp"_s},
    };
    return table;
}

// Kept apart from the first table because ForNewRun() must not count these cases as chosen object
// kinds. Otherwise the rows are loaded, saved and checked for capability in the same way.
const std::vector<TIntegritySwitch> &IntegritySwitches()
{
    static const std::vector<TIntegritySwitch> table = {
        {u"LPARUPDRESTDEKL"_s, &TModel::LDRIPARUPDRESTRICT, u"lDriParUpdRestrictSupp"_s},
        {u"LPARUPDCASCDEKL"_s, &TModel::LDRIPARUPDCASCADE, u"lDriParUpdCascadeSupp"_s},
        {u"LPARUPDSETNULLDEKL"_s, &TModel::LDRIPARUPDSETNULL, u"lDriParUpdSetNullSupp"_s},
        {u"LPARUPDSETDEFAULTDEKL"_s, &TModel::LDRIPARUPDSETDEFAULT, u"lDriParUpdSetDefaultSupp"_s},
        {u"LPARDELRESTDEKL"_s, &TModel::LDRIPARDELRESTRICT, u"lDriParDelRestrictSupp"_s},
        {u"LPARDELCASCDEKL"_s, &TModel::LDRIPARDELCASCADE, u"lDriParDelCascadeSupp"_s},
        {u"LPARDELSETNULLDEKL"_s, &TModel::LDRIPARDELSETNULL, u"lDriParDelSetNullSupp"_s},
        {u"LPARDELSETDEFAULTDEKL"_s, &TModel::LDRIPARDELSETDEFAULT, u"lDriParDelSetDefaultSupp"_s},
        {u"LCHILDINSRESTDEKL"_s, &TModel::LDRICHILDINSRESTRICT, u"lDriChildInsRestrictSupp"_s},
        {u"LCHILDUPDRESTDEKL"_s, &TModel::LDRICHILDUPDRESTRICT, u"lDriChildUpdRestrictSupp"_s},
    };
    return table;
}

bool HasCapability(const TModel &model, const QString &capability)
{
    return capability.isEmpty() || model.GetOptionFlag(capability);
}

// ------------------------------------------------------------------ settings

TGenerationSettings TGenerationSettings::FromModel(const TModel &model)
{
    // The values are taken as saved, without asking for capabilities; ApplySwitches() does that at
    // the run. Verify and Template keep their defaults, since the model is not asked for them.
    TGenerationSettings s;
    for (const TGenerationSwitch &sw : GenerationSwitches())
        s.Switches.insert(sw.Option, model.*sw.Setting);
    for (const TIntegritySwitch &sw : IntegritySwitches())
        s.Switches.insert(sw.Option, model.*sw.Setting);
    s.LetterCase = model.CaseConversion;
    s.OutputFile = model.SCRIPTFILENAME;
    return s;
}

TGenerationSettings TGenerationSettings::ForNewRun(const TModel &model)
{
    TGenerationSettings s = FromModel(model);
    // One switch of the first table that is on, even a drop or LPKASCONSTRAINT, counts as a choice
    // and keeps the saved settings whole. Integrity cases alone do not.
    for (const TGenerationSwitch &sw : GenerationSwitches()) {
        if (s.Switch(sw.Option))
            return s;
    }
    // Not one object kind chosen: a model read from a database or built by
    // a transfer, whose choice was never made.  Such a run writes a script
    // of nothing, which nobody asks for; it starts with every kind the
    // definition serves, created but never dropped (a drop against a live
    // database is the one choice that must be the user's), and the
    // integrity declared.  The model keeps its own values until "Default".
    const TGenerationSettings all = Everything(false);
    // Only the switches are overwritten, so the letter case and output file read from the model
    // stay.
    for (auto it = all.Switches.cbegin(); it != all.Switches.cend(); ++it)
        s.Switches.insert(it.key(), it.value());
    return s;
}

TGenerationSettings TGenerationSettings::Everything(bool drops)
{
    TGenerationSettings s;
    // With drops false, LDROPINDEXGENER comes out off and LINDEXGENER on.
    for (const TGenerationSwitch &sw : GenerationSwitches())
        s.Switches.insert(sw.Option, drops || !sw.Option.startsWith(u"LDROP"_s));
    for (const TIntegritySwitch &sw : IntegritySwitches())
        s.Switches.insert(sw.Option, true);
    return s;
}

void TGenerationSettings::SaveToModel(TModel &model, qint32 submodelFilter, bool selectedOnly) const
{
    // Switch() gives false for a missing name, so settings filled only in part turn the other
    // defaults of the model off.
    for (const TGenerationSwitch &sw : GenerationSwitches())
        model.*sw.Setting = Switch(sw.Option);
    for (const TIntegritySwitch &sw : IntegritySwitches())
        model.*sw.Setting = Switch(sw.Option);
    // A value outside 0 to 2 is saved as 0, as written; the check comes before the narrowing, so
    // 257 cannot turn into 1.
    model.CaseConversion = quint8(LetterCase >= 0 && LetterCase <= 2 ? LetterCase : 0);
    model.SCRIPTFILENAME = OutputFile;
    model.GenSelectedOnly = selectedOnly;
    model.GenerationSubmodelId = submodelFilter;
    model.SetModified(true);
}

// -------------------------------------------------------------- letter case

QString ConvertLetterCase(const QString &text, int mode)
{
    if (mode != 1 && mode != 2)
        return text;
    // QString converts case without regard to the system locale, so the same model gives the same
    // script on each machine.
    auto convert = [mode](const QString &part) { return mode == 1 ? part.toUpper() : part.toLower(); };
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype plainStart = 0;
    // Converts the text gathered since the last kept part. The result goes to a separate string
    // because upper case can change the length (ß becomes SS), which would shift the positions in
    // the source text.
    auto flushPlain = [&](qsizetype end) {
        if (end > plainStart)
            out += convert(text.mid(plainStart, end - plainStart));
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        qsizetype end = -1; // end (exclusive) of a part kept as written
        if (c == u'\'' || c == u'"' || c == u'`') {
            // A doubled delimiter stands for itself inside the part.  In an
            // escape string (E'...', the E not ending a longer word) a
            // backslash takes the next character too, so E'it\'s' is one
            // literal.
            const bool escapes = c == u'\'' && i > 0 && (text.at(i - 1) == u'E' || text.at(i - 1) == u'e')
                                 && (i < 2 || !(text.at(i - 2).isLetterOrNumber() || text.at(i - 2) == u'_'));
            // In 'it''s' the quote at 3 is followed by another, so j goes to 5 and the part ends
            // with the quote at 6. In E'it\'s' the backslash at 4 moves j to 6, past the escaped
            // quote, and the quote at 7 closes.
            qsizetype j = i + 1;
            while (j < n) {
                if (escapes && text.at(j) == u'\\') {
                    j += 2;
                    continue;
                }
                if (text.at(j) == c) {
                    if (j + 1 < n && text.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed part runs to the end of the text. The test also covers j standing past
            // n, after a backslash that was the last character.
            end = j < n ? j + 1 : n;
        } else if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            // The line end itself is left to the plain text, where case conversion does not touch
            // it.
            qsizetype j = i + 2;
            while (j < n && text.at(j) != u'\n' && text.at(j) != u'\r')
                ++j;
            end = j;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const qsizetype close = text.indexOf(u"*/"_s, i + 2);
            end = close < 0 ? n : close + 2;
        }
        // Nothing to keep starts here, as with a single minus or slash, so the character stays in
        // the pending plain part.
        if (end < 0) {
            ++i;
            continue;
        }
        // The plain text before the kept part must go out first, or the order would be lost. Then
        // both positions move behind the part, so its letters are never converted.
        flushPlain(i);
        out += text.mid(i, end - i);
        i = plainStart = end;
    }
    flushPlain(n);
    return out;
}

// -------------------------------------------------------------------- files

QString ResolveOutputPath(const TModel &model, const QString &fileName, const QString &fallbackFolder)
{
    const QString name = fileName.trimmed();
    // An empty name stays empty instead of becoming a folder path, and WriteScriptFile() then
    // refuses it.
    if (name.isEmpty() || QFileInfo(name).isAbsolute())
        return QDir::cleanPath(name);
    QString folder;
    if (!IsBlank(model.FileName))
        folder = QFileInfo(model.FileName).absolutePath();
    else if (!IsBlank(fallbackFolder))
        folder = fallbackFolder;
    else
        folder = QDir::currentPath();
    // With the model in /work/a, the name ../out/s.sql gives /work/out/s.sql.
    return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

void WriteScriptFile(const QStringList &lines, const QString &path)
{
    if (path.trimmed().isEmpty())
        throw EFileError(u"Není zadán soubor pro script."_s);
    // The whole content is built before the disk is touched. The last line gets its LF too, so A
    // and B make four bytes, and an empty list makes an empty file.
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    QString cause;
    // Passing both values to one arg() call fills them in a single pass, so a path that itself
    // contains %2 is not altered by the cause.
    if (!SaveWholeFile(path, bytes, &cause))
        throw EFileError(u"Nemůžu zapsat soubor %1: %2"_s.arg(path, cause));
}

// ---------------------------------------------------------------------- run

TGenerationRun::TGenerationRun(TModel &model)
    : m_model(model)
    , m_generator(std::make_unique<TGenerator>(&model))
{
    // The callback holds the address of this run, so the object must not move while the generator
    // lives; the copy operations are deleted for that reason too.
    m_generator->OnCommand = [this] { breathe(); };
}

// Defined here because unique_ptr needs the complete TGenerator to delete it, and the header only
// declares the class.
TGenerationRun::~TGenerationRun() = default;

void TGenerationRun::ApplySwitches(const TGenerationSettings &settings)
{
    // Each option of both tables is written, on or off, so nothing stays from an earlier run on
    // the same generator. A value set by hand for one of these options is overwritten when
    // Generate() starts.
    TGeneratorContext &c = m_generator->Context();
    // A box the definition cannot serve is off for the run, whatever the
    // model saved: the templates must not write what the server lacks.
    for (const TGenerationSwitch &sw : GenerationSwitches())
        c.SetSwitch(sw.Option, settings.Switch(sw.Option) && HasCapability(m_model, sw.Capability));
    for (const TIntegritySwitch &sw : IntegritySwitches())
        c.SetSwitch(sw.Option, settings.Switch(sw.Option) && HasCapability(m_model, sw.Capability));
}

QSet<qint32> TGenerationRun::AllEntities(const TModel &model)
{
    QSet<qint32> ids;
    for (const TEntity *e : model.Entities)
        ids.insert(e->ID());
    return ids;
}

// Submodel 0 lets each entity through without a lookup, and the entity's own GENERATE mark counts
// only when selectedOnly is set.
QSet<qint32> TGenerationRun::FilteredEntities(const TModel &model, qint32 submodelId, bool selectedOnly)
{
    QSet<qint32> ids;
    for (const TEntity *e : model.Entities) {
        const bool inView = submodelId == 0 || model.SubmodelItems.FindInSubmodel(e->ID(), soEntity, submodelId);
        if (inView && (!selectedOnly || e->GENERATE))
            ids.insert(e->ID());
    }
    return ids;
}

// Walks the model and not the set, because a QSet has no order and the script needs a stable one.
// With entities 7, 3, 9 and chosen 9 and 7, entity 7 gets position 1, 9 gets 2, and the mark of 3
// is cleared. An id the model does not hold is ignored.
void TGenerationRun::collectEntities(const QSet<qint32> &chosen)
{
    TGeneratorContext &c = m_generator->Context();
    c.ClearSelected();
    m_positions.clear();
    for (TEntity *e : m_model.Entities) {
        e->SelectedForGeneration = chosen.contains(e->ID());
        if (e->SelectedForGeneration) {
            c.AddSelectedEntity(e);
            m_positions.insert(e->ID(), int(m_positions.size()) + 1);
        }
    }
}

void TGenerationRun::breathe()
{
    if (!m_running)
        return;
    const qint64 now = monotonicMs();
    if (now - m_lastBreath < kBreathMs)
        return;
    // Noted before the events are processed, so a command reached from within them returns at the
    // check above instead of starting another round.
    m_lastBreath = now;
    userPrompt().processEvents();
    if (OnProgress) {
        // Between entities the id may be 0, and position 0 with an empty name is reported; an
        // entity outside the chosen ones also gets position 0.
        const qint32 id = m_generator->Context().CurrentEntityId();
        const TEntity *e = id ? m_model.Entities.FindById(id) : nullptr;
        OnProgress(m_positions.value(id, 0), int(m_positions.size()), e ? e->TABLENAME : QString());
    }
}

void TGenerationRun::Stop()
{
    // Outside a run the request is dropped. During one it can come from an event handler, since
    // breathe() processes events in the middle of the evaluation.
    if (m_running)
        m_generator->SetStop(true);
}

QString TGenerationRun::Generate(const TGenerationSettings &settings, const QSet<qint32> &chosen)
{
    ApplySwitches(settings);
    collectEntities(chosen);
    // Clears a stop left from an earlier run, which would otherwise interrupt this one at once.
    m_generator->SetStop(false);
    m_generator->LoadModelLists();
    m_running = true;
    // The first command already lets the interface breathe.
    m_lastBreath = monotonicMs() - kBreathMs;
    QString text;
    try {
        text = m_generator->Evaluate(u"template(%1)"_s.arg(settings.Template));
    } catch (...) {
        // Without this reset a failed or stopped run would still count as running, and IsRunning()
        // would stay true.
        m_running = false;
        throw;
    }
    m_running = false;
    // The pairs must go first: replacing single CRs first would turn each CRLF into two line ends
    // and double the lines.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

TGenerationOutcome TGenerationRun::Run(const TGenerationSettings &settings, const QSet<qint32> &chosen)
{
    TGenerationOutcome out;
    // Verification is skipped when no Verifier is set, even if the settings ask for it. A refusal
    // returns before anything is generated, so an existing output file stays as it was.
    if (settings.Verify && Verifier) {
        QStringList report;
        if (!Verifier(m_model, report)) {
            if (ShowVerificationErrors)
                ShowVerificationErrors(report);
            if (userPrompt().ask(u"V projektu jsou chyby. Přesto generovat ?"_s, IUserPrompt::YesNo) !=
                IUserPrompt::Yes) {
                out.State = TGenerationOutcome::Refused;
                return out;
            }
        }
    }
    // Started after the verification and its question, so the time the user takes to answer there
    // is not counted.
    QElapsedTimer elapsed;
    elapsed.start();
    m_generator->Lines().clear();
    // The case is converted on the whole text before it is split, because a literal or a block
    // comment can span several lines and its start would be unknown in the later ones.
    const QString text = ConvertLetterCase(Generate(settings, chosen), settings.LetterCase);
    out.Lines = text.split(u'\n');
    // The text ends with a line end; it is no line of its own.
    if (!out.Lines.isEmpty() && out.Lines.constLast().isEmpty())
        out.Lines.removeLast();
    LimitBlankLines(out.Lines, 2);
    m_generator->Lines() = out.Lines;
    out.FilePath = ResolveOutputPath(m_model, settings.OutputFile, FallbackFolder);
    // Only the write is guarded: errors of the template have already left the function, while a
    // failed write keeps the finished lines in the outcome.
    try {
        WriteScriptFile(out.Lines, out.FilePath);
        out.State = TGenerationOutcome::Written;
    } catch (const EBrindleError &e) {
        out.State = TGenerationOutcome::WriteFailed;
        out.WriteError = e.message();
    }
    out.ElapsedMs = elapsed.elapsed();
    out.Objects = int(chosen.size());
    out.Bytes = QFileInfo(out.FilePath).size();
    // True for an empty list too. A script with nothing but SQL comments does not count as empty.
    out.Empty = std::none_of(out.Lines.cbegin(), out.Lines.cend(),
                             [](const QString &line) { return !line.trimmed().isEmpty(); });
    return out;
}
