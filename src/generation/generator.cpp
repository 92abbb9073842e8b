// The generator's core: creation, the evaluator's handlers, the line syntax
// of templates and the command dispatch.  Template inclusion, files and
// script macros are in generator_templates.cpp.

#include "generation/generator.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "generation/compil4.h"
#include "generation/template_line.h"
#include "generation/text_append.h"
#include "generation/tsablona.h"
#include "model/BRAO.h"
#include "model/errors.h"
#include "model/konstanty.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/tools.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

QChar stringTermOf(const TModel *model)
{
    // An empty setting leaves the evaluator's own terminator.
    if (model && model->Definition && !model->Definition->DelimCharactersParser.isEmpty())
        return model->Definition->DelimCharactersParser.at(0);
    return u'\'';
}

// Text without inserts, macros or conditions: a line of it is itself.
bool isPlainText(const QString &line)
{
    return std::none_of(line.cbegin(), line.cend(), [](QChar c) { return c == u'%' || c == u'@' || c == u'{'; });
}

// What the last large evaluation wrote: a run over a large model writes
// tens of megabytes, and about as much the next time.  Its buffer taken at
// that size at once spares the copies of growing to it and the fresh pages
// of every buffer on the way.  The model is only compared, never read.
struct TLastLargeOutput
{
    const TModel *model = nullptr;
    QString expression;
    qsizetype chars = 0;
};

TLastLargeOutput &lastLargeOutput()
{
    static thread_local TLastLargeOutput last;
    return last;
}

// Output smaller than this is not remembered (a buffer of it grows cheaply).
constexpr qsizetype LargeOutputChars = qsizetype(1) << 20;

} // namespace

TGenerator::TGenerator(TModel *model)
    : m_model(model), m_evaluator(std::make_unique<tsablona>()),
      m_context(std::make_unique<TGeneratorContext>(model))
{
    m_evaluator->SetStringTerm(stringTermOf(model));
    m_evaluator->OnMacro = [this](const QString &name, const QStringList &args, QString &result) {
        ExecuteCommand(name, args, result);
    };
    m_evaluator->OnVariable = [this](TCalc &, const QString &name, TZasobnik &stack, bool &accept) {
        GetVariable(name, stack, accept);
    };
    // A string literal is a template line of its own: '%TABLENAME%' is the
    // table's name.  A leading "{" is an inline condition here, not a
    // condition line: a literal has no following lines to skip.
    m_evaluator->OnString = [this](QString &value) {
        bool skip = false;
        value = expandLine(value, skip, false);
    };
    m_evaluator->OnStringAppend = [this](const QString &value, QString &out) {
        bool skip = false;
        appendLine(value, skip, false, out);
    };
    m_evaluator->OnTextVariableAppend = [this](const QString &name, int &memo, QString &out) {
        return m_context->AppendTextVariable(name, memo, out);
    };
    m_evaluator->OnBooleanVariable = [this](const QString &name, int &memo, bool &value) {
        return m_context->BooleanVariable(name, memo, value);
    };
    m_evaluator->LeavesLiteral = [](const QString &value) { return isPlainText(value); };
    m_evaluator->OnMessage = [this](TCalc &sender, const QString &text) {
        if (OnMessage)
            OnMessage(sender, text);
    };
}

TGenerator::~TGenerator() = default;

QStringList &TGenerator::Lines() { return m_evaluator->Lines; }

void TGenerator::LoadModelLists() { m_context->LoadModelLists(); }

QString TGenerator::Evaluate(const QString &expression)
{
    TLastLargeOutput &last = lastLargeOutput();
    QString out;
    if (last.model == m_model && last.chars > 0 && last.expression == expression)
        ReserveLarge(out, last.chars + last.chars / 16);
    // The same text as EvaluateText, written into the buffer taken here.
    m_evaluator->AppendText(expression, out);
    if (out.size() >= LargeOutputChars)
        last = TLastLargeOutput{m_model, expression, out.size()};
    return out;
}

QString TGenerator::EvaluateText(const QString &expression) { return m_evaluator->EvaluateText(expression); }

void TGenerator::AppendText(const QString &expression, QString &out) { m_evaluator->AppendText(expression, out); }

bool TGenerator::EvaluateBoolean(const QString &expression) { return m_evaluator->EvaluateBoolean(expression); }

QString TGenerator::LevelCaption() const
{
    const QStringList &captions = TemplateGroupCaptions();
    return m_templateLevel >= 0 && m_templateLevel < captions.size() ? captions.at(m_templateLevel) : captions.last();
}

// ------------------------------------------------------------- line syntax

QString TGenerator::ProcessTemplate(const QStringList &lines)
{
    QString out;
    appendTemplate(lines, out);
    return out;
}

void TGenerator::appendTemplate(const QStringList &lines, QString &out)
{
    bool skip = false;
    for (const QString &line : lines) {
        if (line.startsWith(u'{')) {
            // A condition line sets skip and writes nothing.
            QString none;
            appendLine(line, skip, true, none);
            continue;
        }
        // A skipped line is not expanded at all.
        if (skip)
            continue;
        appendLine(line, skip, true, out);
        AppendInPlace(out, u"\r");
    }
}

QString TGenerator::ProcessLine(const QString &line, bool &skip)
{
    return expandLine(line, skip, true);
}

QString TGenerator::lineError(const QString &what, const QString &line) const
{
    return QStringLiteral("%1 v šabloně %2, řádek: %3").arg(what, m_templateName, line);
}

struct TGenerator::TScannedLine
{
    struct TPart
    {
        TLinePart kind;
        QString text;
        qsizetype column;
    };
    std::vector<TPart> parts;
    std::optional<TLineFault> fault;
};

QString TGenerator::expandLine(const QString &line, bool &skip, bool conditionLines)
{
    QString out;
    appendLine(line, skip, conditionLines, out);
    return out;
}

void TGenerator::appendLine(const QString &line, bool &skip, bool conditionLines, QString &out)
{
    QString condition;
    bool closed = false;
    if (conditionLines && ConditionLineExpression(line, condition, closed)) {
        if (!closed)
            throw ECalcError(lineError(QStringLiteral("Neukončená podmínka \"{\""), line));
        skip = !m_evaluator->EvaluateBoolean(condition);
        return;
    }
    if (skip)
        return;
    // Most literals and many lines are plain text: nothing to scan.
    if (isPlainText(line)) {
        AppendInPlace(out, line);
        return;
    }

    // Held while the parts run: a part may expand further lines, which may
    // drop the kept ones.
    const std::shared_ptr<const TScannedLine> scan = scanned(line);
    for (const TScannedLine::TPart &p : scan->parts) {
        switch (p.kind) {
        case TLinePart::Text: AppendInPlace(out, p.text); break;
        case TLinePart::Insert: m_evaluator->AppendText(p.text, out); break;
        case TLinePart::Macro: {
            // Indented where it was appended.
            const qsizetype from = out.size();
            m_evaluator->AppendText(p.text, out);
            IndentLinesFrom(out, from, static_cast<int>(p.column % 256));
            break;
        }
        case TLinePart::InlineCondition: m_evaluator->EvaluateBoolean(p.text); break;
        case TLinePart::UnclosedInsert:
            // The expression is evaluated first: its own error comes first.
            m_evaluator->EvaluateText(p.text);
            throw ECalcError(QStringLiteral("V proměnné \"%1\" Chybí %").arg(p.text));
        }
    }
    if (scan->fault) {
        switch (*scan->fault) {
        case TLineFault::UnclosedCondition:
            throw ECalcError(lineError(QStringLiteral("Neukončená podmínka \"{\""), line));
        case TLineFault::MacroWithoutParen:
            throw ECalcError(lineError(QStringLiteral("Za jménem makra chybí \"(\""), line));
        case TLineFault::UnclosedMacro:
            throw ECalcError(QStringLiteral("Neukončené makro"));
        }
    }
}

std::shared_ptr<const TGenerator::TScannedLine> TGenerator::scanned(const QString &line)
{
    if (const auto *kept = m_lines.find(line))
        return *kept;
    auto scan = std::make_shared<TScannedLine>();
    ScanTemplateLine(
        line, [&](TLinePart part, const QString &text, qsizetype column) { scan->parts.push_back({part, text, column}); },
        [&](TLineFault fault) { scan->fault = fault; });
    m_lines.insert(line, scan);
    return scan;
}

// ------------------------------------------------------------------ dispatch

void TGenerator::ExecuteCommand(const QString &name, const QStringList &args, QString &result)
{
    if (OnCommand)
        OnCommand();
    if (m_stop) {
        m_stop = false;
        if (userPrompt().ask(QStringLiteral("Přerušit generování scriptu ?"), IUserPrompt::YesNo) == IUserPrompt::Yes)
            throw ESilentAbort();
    }
    const TCommandName *kept = m_commandNames.find(name);
    if (!kept) {
        const QString &upper = *m_upperNames.insert(UpperCasedName(name)).first;
        kept = &m_commandNames.insert(name, TCommandName{&upper, OwnCommandIndex(upper)});
    }
    // A copy: the command may run further commands, which may drop the
    // kept names (though not the upper-cased texts they point to).
    const TCommandName command = *kept;
    const QString &upper = *command.upper;
    m_context->RefreshModelValues();
    // Both append to result, and touch it only for a name of theirs.
    if (!executeOwnCommand(command.own, upper, args, result)
        && !m_context->ExecuteCommand(*this, upper, args, result)) {
        // The calculator tells commands apart by their first 15 characters;
        // a longer or shorter misspelling must not pass as an empty text.
        throw ECalcError(QStringLiteral("Neznámý příkaz šablony %1").arg(upper));
    }
}

void TGenerator::GetVariable(const QString &name, TZasobnik &stack, bool &accept)
{
    accept = m_context->GetVariable(name, stack);
}

// ---------------------------------------------------------- whole-model text

void GenerateTemplateText(const QString &templateName, TModel *model, QStringList &lines,
                          std::function<void(TCalc &sender, const QString &text)> messageHandler,
                          const QString &htmlFileName)
{
    TGenerator generator(model);
    TGeneratorContext &context = generator.Context();
    context.ClearSelected();
    generator.OnMessage = std::move(messageHandler);
    context.SetHtmlFile(htmlFileName);
    for (TEntity *o : model->Entities)
        context.AddSelectedEntity(o);
    // Reports loop over columns, keys and relations as DDL does.
    generator.LoadModelLists();
    generator.Lines().clear();
    const QString text = generator.Evaluate(QStringLiteral("Template(%1)").arg(templateName));
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    lines = text.split(breaks);
    // The expansion ends with a line break: no empty line after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
}
