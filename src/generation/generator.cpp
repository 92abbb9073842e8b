// The generator's core: creation, the evaluator's handlers, the line syntax
// of templates and the command dispatch.  Template inclusion, files and
// script macros are in generator_templates.cpp.

#include "generation/generator.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "generation/compil4.h"
#include "generation/template_line.h"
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
    m_evaluator->LeavesLiteral = [](const QString &value) { return isPlainText(value); };
    m_evaluator->OnMessage = [this](TCalc &sender, const QString &text) {
        if (OnMessage)
            OnMessage(sender, text);
    };
}

TGenerator::~TGenerator() = default;

QStringList &TGenerator::Lines() { return m_evaluator->Lines; }

void TGenerator::LoadModelLists() { m_context->LoadModelLists(); }

QString TGenerator::Evaluate(const QString &expression) { return m_evaluator->EvaluateText(expression); }

QString TGenerator::EvaluateText(const QString &expression) { return m_evaluator->EvaluateText(expression); }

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
    bool skip = false;
    for (const QString &line : lines) {
        const bool condition = line.startsWith(u'{');
        const QString text = ProcessLine(line, skip);
        if (!condition && !skip) {
            out += text;
            out += u'\r';
        }
    }
    return out;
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
    QString condition;
    bool closed = false;
    if (conditionLines && ConditionLineExpression(line, condition, closed)) {
        if (!closed)
            throw ECalcError(lineError(QStringLiteral("Neukončená podmínka \"{\""), line));
        skip = !m_evaluator->EvaluateBoolean(condition);
        return QString();
    }
    if (skip)
        return QString();
    // Most literals and many lines are plain text: nothing to scan.
    if (isPlainText(line))
        return line;

    // Held while the parts run: a part may expand further lines, which may
    // drop the kept ones.
    const std::shared_ptr<const TScannedLine> scan = scanned(line);
    QString out;
    for (const TScannedLine::TPart &p : scan->parts) {
        switch (p.kind) {
        case TLinePart::Text: out += p.text; break;
        case TLinePart::Insert: out += m_evaluator->EvaluateText(p.text); break;
        case TLinePart::Macro: out += IndentLines(m_evaluator->EvaluateText(p.text), static_cast<int>(p.column % 256)); break;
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
    return out;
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
    const QString upper = UpperCasedName(name);
    m_context->RefreshModelValues();
    QString text;
    if (!executeOwnCommand(upper, args, text) && !m_context->ExecuteCommand(*this, upper, args, text)) {
        // The calculator tells commands apart by their first 15 characters;
        // a longer or shorter misspelling must not pass as an empty text.
        throw ECalcError(QStringLiteral("Neznámý příkaz šablony %1").arg(upper));
    }
    result += text;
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
