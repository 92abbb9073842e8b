// The generator's own commands: templates by name along the six levels
// (with INHERITED one level down), macros, template text from expressions,
// files, and script macros through the installed runner.
//
// Templates that came with a model file may not touch files or run scripts
// until the user has agreed, once per file for the session; the answer is
// the one the script host gets (document/template_trust.h).

#include "generation/generator.h"

#include "document/model.h"
#include "document/template_trust.h"
#include "generation/script_macros.h"
#include "generation/tsablona.h"
#include "model/BRAO.h"
#include "model/codepage.h"
#include "model/errors.h"
#include "model/filetools.h"
#include "model/konstanty.h"
#include "model/prompt.h"
#include "model/struct_templates.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>
#include <limits>

namespace {

constexpr int SearchAllLevels = 6;

QString levelCaption(int level)
{
    const QStringList &captions = TemplateGroupCaptions();
    return level >= 0 && level < captions.size() ? captions.at(level) : captions.last();
}

QStringList readTextLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(fileName, file.errorString()));
    // Files written here are UTF-8; older ones are windows-1250.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = DecodeCp1250(bytes);
    if (text.isEmpty())
        return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A script argument as the script receives it: whole numbers only (a real
// is cut toward zero), texts, booleans and objects.
TVariant scriptArgument(const TVariant &value)
{
    switch (value.Type()) {
    case BRST_REAL: {
        const double v = std::trunc(value.AsReal());
        if (!std::isfinite(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw ECalcError(QStringLiteral("Hodnota %1 se nevejde do celého čísla").arg(value.AsReal(), 0, 'g', 15));
        return TVariant(static_cast<int>(v));
    }
    case BRST_STRING: return value.AsString().trimmed().isEmpty() ? TVariant(QString()) : value;
    case BRST_BOOL:
    case BRST_DISP: return value;
    default: return TVariant();
    }
}

} // namespace

// Keeps the current template name and level of the enclosing template:
// after a nested TEMPLATE, INHERITED in the outer one still means the outer
// template one level down.
class TTemplateScope
{
public:
    explicit TTemplateScope(TGenerator &g)
        : m_g(g), m_name(g.m_templateName), m_level(g.m_templateLevel), m_depth(g.m_untrusted.size())
    {
    }
    ~TTemplateScope()
    {
        m_g.m_templateName = m_name;
        m_g.m_templateLevel = m_level;
        m_g.m_untrusted.resize(m_depth);
    }
    TTemplateScope(const TTemplateScope &) = delete;
    TTemplateScope &operator=(const TTemplateScope &) = delete;

private:
    TGenerator &m_g;
    QString m_name;
    int m_level;
    qsizetype m_depth;
};

namespace {

enum TOwnKind { ownTemplate, ownMacro, ownMacro2, ownVariable, ownTemplate2, ownIncludeFromFile, ownScript, ownTemplateToFile, ownTemplateFromFile };
struct TOwnCommand
{
    QStringView name;
    qsizetype args;
    TOwnKind kind;
};
const TOwnCommand OwnCommands[] = {
    {u"TEMPLATE", 1, ownTemplate},
    {u"MACRO", 1, ownMacro},
    {u"MACRO2", 1, ownMacro2},
    {u"VARIABLE", 1, ownVariable},
    {u"TEMPLATE2", 1, ownTemplate2},
    {u"INCLUDEFROMFILE", 1, ownIncludeFromFile},
    {u"JSCRIPT", 1, ownScript},
    {u"VBSCRIPT", 1, ownScript},
    {u"SCRIPT", 1, ownScript},
    {u"TEMPLATETOFILE", 2, ownTemplateToFile},
    {u"TEMPLATEFROMFILE", 2, ownTemplateFromFile},
    {u"SCRIPTLANG", 2, ownScript},
    {u"SCRIPTPROC", -1, ownScript},
};

} // namespace

int TGenerator::OwnCommandIndex(const QString &name)
{
    for (int i = 0; i < int(std::size(OwnCommands)); ++i)
        if (name == OwnCommands[i].name)
            return i;
    return -1;
}

bool TGenerator::executeOwnCommand(int index, const QString &name, const QStringList &args, QString &result)
{
    if (index < 0)
        return false;
    const TOwnCommand *command = &OwnCommands[index];
    if (command->args >= 0 && args.size() != command->args)
        throw ECalcError::CreateGroupFmt(m_templateLevel, QStringLiteral("V makru %1 je %2 parametru, ma byt %3")
                                                              .arg(name)
                                                              .arg(args.size())
                                                              .arg(command->args));

    switch (command->kind) {
    case ownTemplate:
        commandTemplate(args.at(0), result);
        break;
    case ownMacro:
        result += commandMacro(args.at(0));
        break;
    case ownMacro2:
        m_evaluator->AppendText(args.at(0), result);
        break;
    case ownVariable: {
        // The line comes from data (a user variable, a text of the model),
        // not from a template: it may not touch files or run scripts
        // without the question that a model file's templates get.
        const QString line = m_evaluator->EvaluateText(args.at(0));
        TTemplateScope scope(*this);
        m_untrusted << m_model->Origin;
        bool skip = false;
        appendLine(line, skip, true, result);
        break;
    }
    case ownTemplate2: {
        bool skip = false;
        appendLine(args.at(0), skip, true, result);
        break;
    }
    case ownTemplateToFile:
        result += commandTemplateToFile(args);
        break;
    case ownIncludeFromFile:
        result += commandIncludeFromFile(args.at(0));
        break;
    case ownTemplateFromFile:
        result += commandTemplateFromFile(args);
        break;
    case ownScript:
        result += commandScript(name, args);
        break;
    }
    return true;
}

// ------------------------------------------------------------------ templates

bool TGenerator::isModelTemplate(const TTemplate *t) const
{
    for (TObject *o : m_model->Templates)
        if (o == t)
            return true;
    return false;
}

TTemplate *TGenerator::findTemplate(const QString &argument, int &requestedLevel)
{
    // Every table's TEMPLATE(...) comes here: an ASCII name is upper-cased
    // without the full Unicode way.
    if (UpperCasedName(argument) == u"INHERITED") {
        requestedLevel = m_templateLevel - 1;
    } else {
        requestedLevel = SearchAllLevels;
        m_templateName = argument;
    }
    // Below the system level there is nothing to inherit from.
    if (requestedLevel < 0)
        return nullptr;
    quint8 level = static_cast<quint8>(requestedLevel);
    TTemplate *t = m_model->FindTemplate(m_templateName, m_context->CurrentEntityId(), level);
    if (!t)
        return nullptr;
    m_templateLevel = level;
    enterTemplate(t);
    return t;
}

void TGenerator::enterTemplate(const TTemplate *t)
{
    if (!isModelTemplate(t)) {
        // A template of the definition files that came with an import
        // is as foreign as a model file's.
        if (const QString imported = ImportOrigin(*t); !imported.isEmpty())
            m_untrusted << imported;
        return;
    }
    // A template the user typed in this run lends no distrust.
    const QString origin = TemplateOrigin(*m_model, *t);
    if (!origin.isEmpty())
        m_untrusted << origin;
}

void TGenerator::commandTemplate(const QString &argument, QString &out)
{
    TTemplateScope scope(*this);
    int level = SearchAllLevels;
    try {
        TTemplate *t = findTemplate(argument, level);
        if (!t)
            throw ECalcError(QStringLiteral("Šablona %1 neexistuje").arg(m_templateName));
        level = m_templateLevel;
        appendTemplate(t->Value, out);
    } catch (const ECalcError &e) {
        throw ECalcError(e.message() + u'\r' + QStringLiteral("Šablona: %1.%2").arg(levelCaption(level), m_templateName));
    }
}

QString TGenerator::commandMacro(const QString &argument)
{
    TTemplateScope scope(*this);
    try {
        int level = SearchAllLevels;
        TTemplate *t = findTemplate(argument, level);
        if (!t)
            throw ECalcError(QStringLiteral("Makro %1 neexistuje").arg(m_templateName));
        return m_evaluator->EvaluateText(t->Value.join(QStringLiteral("\r\n")));
    } catch (const ECalcError &e) {
        throw ECalcError(e.message() + QStringLiteral("\rMakro: ") + argument);
    }
}

// ----------------------------------------------------------------------- files

QString TGenerator::commandTemplateToFile(const QStringList &args)
{
    checkTrusted(QStringLiteral("TEMPLATETOFILE"));
    QString text;
    commandTemplate(args.at(0), text);
    const QString fileName = Evaluate(args.at(1));
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    // Through a temporary file: a failed write leaves the old file whole.
    QString cause;
    if (!SaveWholeFile(fileName, bytes, &cause))
        throw ECalcError(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(fileName, cause));
    return QString();
}

QString TGenerator::commandIncludeFromFile(const QString &argument)
{
    checkTrusted(QStringLiteral("INCLUDEFROMFILE"));
    try {
        const QStringList lines = readTextLines(Evaluate(argument));
        QString text;
        for (const QString &line : lines) {
            text += line;
            text += QStringLiteral("\r\n");
        }
        return text;
    } catch (const ESilentAbort &) {
        throw;
    } catch (const EBrindleError &e) {
        throw ECalcError(e.message() + QStringLiteral("\rIncludeFromFile: ") + argument);
    }
}

QString TGenerator::commandTemplateFromFile(const QStringList &args)
{
    checkTrusted(QStringLiteral("TEMPLATEFROMFILE"));
    // The name as written, a leading space included; the first argument is
    // not used.
    QStringList lines;
    try {
        lines = readTextLines(args.at(1));
    } catch (const EFileError &e) {
        throw ECalcError(e.message());
    }
    return ProcessTemplate(lines);
}

// --------------------------------------------------------------- script macros

QString TGenerator::languageName(qint32 id) const
{
    if (ScriptLanguageName)
        return ScriptLanguageName(id);
    switch (id) {
    case 1: return QStringLiteral("JScript");
    case 2: return QStringLiteral("VBScript");
    default: return QString();
    }
}

QString TGenerator::commandScript(const QString &name, const QStringList &args)
{
    const bool isProc = name == u"SCRIPTPROC";
    if (isProc && args.size() < 2)
        throw ECalcError(QStringLiteral("Počet parametrů v makru %1 je %2,\r\n minimálně musí být 2")
                             .arg(name)
                             .arg(args.size()));
    TTemplateScope scope(*this);
    const QString templateName = args.at(0).trimmed();
    const QString procedure = isProc ? args.at(1).trimmed() : QStringLiteral("Main");
    m_templateName = templateName;
    TTemplate *t = m_model->FindTemplateForLanguage(templateName, ScriptLanguageCode, m_context->CurrentEntityId(), 0);
    if (!t)
        throw ECalcError(QStringLiteral("Šablona %1 nebyla nalezena").arg(templateName));
    m_templateLevel = SearchAllLevels;

    QString language;
    if (name == u"JSCRIPT")
        language = QStringLiteral("JScript");
    else if (name == u"VBSCRIPT")
        language = QStringLiteral("VbScript");
    else if (name == u"SCRIPTLANG")
        language = args.at(1);
    if (language.trimmed().isEmpty())
        language = languageName(t->Language);

    checkTrusted(name, isModelTemplate(t) ? TemplateOrigin(*m_model, *t) : QString());
    IScriptMacroRunner *runner = ScriptMacroRunner();
    if (!runner)
        throw ECalcError(QStringLiteral("Skriptovací jazyk %1 není podporován").arg(language));

    QList<TVariant> values;
    if (isProc)
        for (qsizetype i = 2; i < args.size(); ++i)
            values << scriptArgument(m_evaluator->EvaluateVariant(args.at(i)));
    if (!m_log)
        m_log.reset(runner->CreateLog());
    // The script may change or delete the current objects.
    m_context->ComputeDeferredValues();
    const TGeneratorContext::TScriptStamp before = m_context->StampBeforeScript();
    QString answer = runner->RunScriptMacro(m_model, t, language, procedure, isProc ? &values : nullptr, m_log.get());
    m_context->CheckAfterScript(before, templateName);
    return answer;
}

// ----------------------------------------------------------------------- trust

void TGenerator::checkTrusted(const QString &command, const QString &scriptOrigin)
{
    QStringList origins = m_untrusted;
    if (!scriptOrigin.isEmpty())
        origins << scriptOrigin;
    origins.removeDuplicates();
    const QString refused =
        QStringLiteral("Šablony ze souboru modelu nemají povolení pracovat se soubory ani spouštět skripty (%1)")
            .arg(command);
    for (const QString &origin : std::as_const(origins)) {
        if (!origin.isEmpty()) {
            if (!ConfirmTemplatesOf(origin, m_templateName, command))
                throw ECalcError(refused);
            continue;
        }
        // Data of a model made in this run has no file to remember the
        // answer by: this generator remembers it.
        if (m_dataTrust == TrustUnasked)
            m_dataTrust = userPrompt().ask(TemplateConsentQuestion(origin, m_templateName, command),
                                           IUserPrompt::YesNo, IUserPrompt::Warning) == IUserPrompt::Yes
                              ? TrustGranted
                              : TrustRefused;
        if (m_dataTrust == TrustRefused)
            throw ECalcError(refused);
    }
}
