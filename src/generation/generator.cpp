// The generator's core: creation, the evaluator's handlers, the line syntax
// of templates and the command dispatch.  Template inclusion, files and
// script macros are in generator_templates.cpp.

#include "generation/generator.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "generation/compil4.h"
#include "generation/tsablona.h"
#include "model/BRAO.h"
#include "model/errors.h"
#include "model/konstanty.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/tools.h"

#include <QRegularExpression>

namespace {

QChar stringTermOf(const TModel *model)
{
    // An empty setting leaves the evaluator's own terminator.
    if (model && model->Definition && !model->Definition->DelimCharactersParser.isEmpty())
        return model->Definition->DelimCharactersParser.at(0);
    return u'\'';
}

bool isMacroNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_';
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

QString TGenerator::expandLine(const QString &line, bool &skip, bool conditionLines)
{
    if (conditionLines && line.startsWith(u'{')) {
        const qsizetype close = line.indexOf(u'}', 1);
        if (close < 0)
            throw ECalcError(lineError(QStringLiteral("Neukončená podmínka \"{\""), line));
        skip = !m_evaluator->EvaluateBoolean(line.mid(1, close - 1));
        return QString();
    }
    if (skip)
        return QString();

    QString out;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = line.at(i);
        if (c == u'%') {
            const qsizetype close = line.indexOf(u'%', i + 1);
            if (close < 0) {
                // The expression is evaluated first: its own error comes first.
                const QString expression = line.mid(i + 1);
                m_evaluator->EvaluateText(expression);
                throw ECalcError(QStringLiteral("V proměnné \"%1\" Chybí %").arg(expression));
            }
            out += m_evaluator->EvaluateText(line.mid(i + 1, close - i - 1));
            i = close + 1;
        } else if (c == u'@') {
            qsizetype j = i + 1;
            while (j < n && isMacroNameChar(line.at(j)))
                ++j;
            if (j >= n || line.at(j) != u'(')
                throw ECalcError(lineError(QStringLiteral("Za jménem makra chybí \"(\""), line));
            // Only double quotes protect parentheses here: the template's
            // own terminator plays no part.
            int depth = 0;
            bool quoted = false;
            qsizetype k = j;
            for (; k < n; ++k) {
                const QChar d = line.at(k);
                if (d == u'"')
                    quoted = !quoted;
                else if (!quoted && d == u'(')
                    ++depth;
                else if (!quoted && d == u')' && --depth == 0)
                    break;
            }
            if (k >= n)
                throw ECalcError(QStringLiteral("Neukončené makro"));
            const QString value = m_evaluator->EvaluateText(line.mid(i + 1, k - i));
            out += IndentLines(value, static_cast<int>(i % 256));
            i = k + 1;
        } else if (c == u'{') {
            const qsizetype close = line.indexOf(u'}', i + 1);
            if (close < 0)
                throw ECalcError(lineError(QStringLiteral("Neukončená podmínka \"{\""), line));
            m_evaluator->EvaluateBoolean(line.mid(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const qsizetype next = [&] {
                qsizetype p = i + 1;
                while (p < n && line.at(p) != u'%' && line.at(p) != u'@' && line.at(p) != u'{')
                    ++p;
                return p;
            }();
            out += QStringView(line).mid(i, next - i);
            i = next;
        }
    }
    return out;
}

// ------------------------------------------------------------------ dispatch

void TGenerator::ExecuteCommand(const QString &name, const QStringList &args, QString &result)
{
    if (m_stop) {
        m_stop = false;
        if (userPrompt().ask(QStringLiteral("Přerušit generování scriptu ?"), IUserPrompt::YesNo) == IUserPrompt::Yes)
            throw ESilentAbort();
    }
    const QString upper = name.toUpper();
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
    for (TObject *o : model->Entities)
        context.AddSelectedEntity(static_cast<TEntity *>(o));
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
