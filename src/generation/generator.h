#pragma once
// TGenerator: evaluates template-language text over one model.
//
// It owns the evaluator (tsablona) and serves its handlers: generator
// commands, variables, string literals (expanded as one template line) and
// messages.  Template inclusion, files and script macros are its own
// commands; everything about the current objects, loops and variables is
// the context's (TGeneratorContext), which it owns.
//
//   TGenerator g(model);
//   g.Context().AddSelectedEntity(entity);
//   g.LoadModelLists();
//   QString ddl = g.Evaluate(QStringLiteral("template(createdatabase)"));

#include "generation/generator_context.h"
#include "generation/text_cache.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_set>

class TBRAO;
class TCalc;
class TModel;
class TTemplate;
class TZasobnik;
class tsablona;

class TGenerator : public IGeneratorHost
{
public:
    explicit TGenerator(TModel *model);
    ~TGenerator() override;
    TGenerator(const TGenerator &) = delete;
    TGenerator &operator=(const TGenerator &) = delete;

    TModel *Model() const { return m_model; }
    TGeneratorContext &Context() { return *m_context; }
    tsablona &Evaluator() { return *m_evaluator; }
    // The output line list (the evaluator's): callers fill and save it.
    QStringList &Lines();

    // Fills the context's object lists; FOR commands over attributes, keys,
    // indexes and relations find nothing before this.
    void LoadModelLists();

    // Text of one expression, e.g. "template(createdatabase)".
    QString Evaluate(const QString &expression);

    // Expands template lines: every line that is not a condition line and
    // is not skipped contributes its expansion and a carriage return.
    QString ProcessTemplate(const QStringList &lines);
    // Expands one line; a condition line ("{...}") sets skip and yields
    // nothing.
    QString ProcessLine(const QString &line, bool &skip);

    // The evaluator's command handler: the stop question, the generator's
    // own commands, then the context's; an unknown name is an error.
    void ExecuteCommand(const QString &name, const QStringList &args, QString &result);
    // The evaluator's variable handler.
    void GetVariable(const QString &name, TZasobnik &stack, bool &accept);

    // Asked from outside (the generation dialog) while a run goes on; the
    // next command asks the user whether to stop.
    void SetStop(bool stop) { m_stop = stop; }
    bool StopRequested() const { return m_stop; }

    // Called before every command, before the stop flag is read: a long
    // run lets the interface breathe here, so that Stop can be pressed.
    std::function<void()> OnCommand;

    // Receives SHOWMESSAGE texts.
    std::function<void(TCalc &sender, const QString &text)> OnMessage;

    // Language code of the script templates to prefer ("---": any), and the
    // name of a script language by its ID (the application's list; without
    // one the two built-in languages).
    QString ScriptLanguageCode = QStringLiteral("---");
    std::function<QString(qint32 id)> ScriptLanguageName;

    const QString &CurrentTemplateName() const { return m_templateName; }
    int CurrentTemplateLevel() const { return m_templateLevel; }

    // IGeneratorHost
    QString EvaluateText(const QString &expression) override;
    void AppendText(const QString &expression, QString &out) override;
    bool EvaluateBoolean(const QString &expression) override;
    QString LevelCaption() const override;

private:
    // conditionLines: a leading "{" makes a condition line (template lines);
    // otherwise it is an inline condition (string literals).
    QString expandLine(const QString &line, bool &skip, bool conditionLines);
    // The same appended to out, and ProcessTemplate's: nested templates and
    // loops write their output where it ends up, not into texts of their
    // own that are copied a level up.
    void appendLine(const QString &line, bool &skip, bool conditionLines, QString &out);
    void appendTemplate(const QStringList &lines, QString &out);
    // The parts of a line as ScanTemplateLine gives them, kept per line
    // text: a loop's lines are read once, not at every item.
    struct TScannedLine;
    std::shared_ptr<const TScannedLine> scanned(const QString &line);
    QString lineError(const QString &what, const QString &line) const;
    // Template inclusion, files and script macros, appended to result;
    // false for another name.
    // index: OwnCommandIndex of the upper-cased name.
    bool executeOwnCommand(int index, const QString &name, const QStringList &args, QString &result);
    // Which of the generator's own commands name is (-1: none).
    static int OwnCommandIndex(const QString &upperName);
    // A command name as written, upper-cased, and which own command it is:
    // kept per name text (the tables are fixed, so a kept one never goes
    // stale).  The upper-cased name lives in m_upperNames, whose elements
    // never move and are never dropped: a command copies the pointer, not
    // the text, and the count of a shared text is not touched at every call.
    struct TCommandName
    {
        const QString *upper = nullptr;
        int own = -1;
    };
    TTextCache<TCommandName> m_commandNames{MaxKeptLines};
    // Command names come from template text, so they stay few.
    std::unordered_set<QString> m_upperNames;
    void commandTemplate(const QString &argument, QString &out);
    QString commandMacro(const QString &argument);
    QString commandTemplateToFile(const QStringList &args);
    QString commandIncludeFromFile(const QString &argument);
    QString commandTemplateFromFile(const QStringList &args);
    QString commandScript(const QString &name, const QStringList &args);
    // Finds a template for TEMPLATE and MACRO (INHERITED: one level down
    // from the current one) and makes it current; the level actually asked
    // for comes back in requestedLevel.
    TTemplate *findTemplate(const QString &argument, int &requestedLevel);
    QString languageName(qint32 id) const;
    // Refuses a file command, or a script macro (its template's origin
    // given), while a template that came with a model file is being expanded,
    // unless the user has agreed to the templates of that file.
    void checkTrusted(const QString &command, const QString &scriptOrigin = QString());
    bool isModelTemplate(const TTemplate *t) const;
    // The origin of a model template about to be expanded joins the
    // untrusted ones (the caller's TTemplateScope takes it off again).
    void enterTemplate(const TTemplate *t);

    friend class TTemplateScope;

    TModel *m_model;
    std::unique_ptr<tsablona> m_evaluator;
    std::unique_ptr<TGeneratorContext> m_context;
    std::unique_ptr<TBRAO> m_log;
    // Lines built from model data (VARIABLE) are as many as the model's
    // objects: past this many the kept ones are dropped and collected again.
    static constexpr qsizetype MaxKeptLines = 4096;
    TTextCache<std::shared_ptr<const TScannedLine>> m_lines{MaxKeptLines};
    bool m_stop = false;
    QString m_templateName;
    int m_templateLevel = 0;
    // Where the untrusted templates being expanded came from (their origin
    // files, see document/template_trust.h), innermost last; an empty entry
    // stands for lines made from data of a model made in this run.
    QStringList m_untrusted;
    // The user's answer about such data lines, which have no file to
    // remember the answer by: asked once per generator.
    enum Trust { TrustUnasked, TrustGranted, TrustRefused };
    Trust m_dataTrust = TrustUnasked;
};

// Generates the named template over the whole model into lines (split at
// line breaks); used by report writers.  The HTML file name feeds the
// HTMLFILENAME and HTMLDIRECTORY variables.
void GenerateTemplateText(const QString &templateName, TModel *model, QStringList &lines,
                          std::function<void(TCalc &sender, const QString &text)> messageHandler,
                          const QString &htmlFileName);
