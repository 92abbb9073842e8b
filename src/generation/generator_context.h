#pragma once
// TGeneratorContext: what the template generator knows about "where it is"
// in the model while it expands templates — the current objects that loops
// set, the values variables read, the generation switches, the ten flags,
// the selected entities and the non-owning object lists — together with the
// commands that move through the model (the FOR loops, IFF, SETFLAG, the
// permission and membership commands) and every generator variable,
// member access included.
//
// TGenerator owns one and hands it every command and variable it does not
// handle itself (template inclusion, files and script macros are the
// generator's own).  The context evaluates command arguments through the
// generator, seen here only as IGeneratorHost.

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class TModel;
class TZasobnik;

// What the context needs of the generator that runs it.
class IGeneratorHost
{
public:
    virtual ~IGeneratorHost() = default;
    // The evaluator's text and boolean readings of one expression.
    virtual QString EvaluateText(const QString &expression) = 0;
    virtual bool EvaluateBoolean(const QString &expression) = 0;
    // EvaluateText appended to out (a host may write into out directly).
    virtual void AppendText(const QString &expression, QString &out) { out += EvaluateText(expression); }
    // Caption of the current template level, for the argument-count error.
    virtual QString LevelCaption() const = 0;
};

class TGeneratorContext
{
public:
    explicit TGeneratorContext(TModel *model);
    ~TGeneratorContext();
    TGeneratorContext(const TGeneratorContext &) = delete;
    TGeneratorContext &operator=(const TGeneratorContext &) = delete;

    TModel *Model() const;

    // The entities chosen for generation (FORTABLE order); not owned.
    void ClearSelected();
    void AddSelectedEntity(class TEntity *entity);

    // Fills the seven non-owning object lists from the model.
    void LoadModelLists();

    // Values read by variables that come from the model (title block dates,
    // names, the definition's name).  The generator calls it before every
    // command, its own and the context's; they read as the model stood
    // then.
    void RefreshModelValues();

    // Computes the values of the current objects that wait for their first
    // read: before anything runs that may change the model.
    void ComputeDeferredValues();

    // What a script macro may delete under the running loops: the model's
    // object lists as they stood before it ran.  After it, the lists the
    // loops walk are read again when one lost objects; a script that
    // deleted the table the loop stands on stops the run with an error
    // naming it (ECalcError), and later tables it deleted are skipped.
    struct TScriptStamp
    {
        std::array<quint64, 7> Rearranged{};
        qint32 EntityId = 0;
        QString EntityName;
    };
    TScriptStamp StampBeforeScript() const;
    void CheckAfterScript(const TScriptStamp &before, const QString &scriptName);

    // Current entity ID (0 = none), for template lookup at level 5.
    qint32 CurrentEntityId() const;

    // HTMLFILENAME and HTMLDIRECTORY.
    void SetHtmlFile(const QString &fileName);

    // A generation switch or declarative default of referential integrity
    // by its variable name (LTABLEGENER, LPARUPDRESTDEKL, ...), or
    // DICTASDOMAIN for the switch that makes ATRISDICT true.  False for a
    // name that is none of them.
    bool SetSwitch(const QString &name, bool value);

    // Runs one command of the context's family.  name is upper-cased,
    // args are the argument texts as written.  Returns false when name is
    // not one of the context's commands (the caller decides what then);
    // names are compared whole, so a spelling the calculator accepted on
    // its first characters alone is none of them.
    bool ExecuteCommand(IGeneratorHost &host, const QString &name, const QStringList &args, QString &result);

    // Pushes the value of a generator variable (name upper-cased): a name
    // with one "." as OBJECT.Member of a current object first, then the
    // fixed variables (context values, switches, escapes, current objects),
    // then the user variables of the current objects up to the definition.
    // Returns false when nothing knows the name.
    bool GetVariable(const QString &name, TZasobnik &stack);
    // Appends what GetVariable would push for a fixed variable that holds a
    // text (TABLENAME, COLNAME ...); false, with nothing appended and
    // nothing read, for any other name.  memo (the caller keeps it per name,
    // starting below -1) gets what the name stands for among the fixed
    // names, which never changes: the next call spares the lookup.
    bool AppendTextVariable(const QString &name, int &memo, QString &out);
    // The same for a fixed variable that holds a boolean (EXISTPK, NOTNULL,
    // a generation switch): its value in value.
    bool BooleanVariable(const QString &name, int &memo, bool &value);

private:
    struct TData;
    std::unique_ptr<TData> d;
};
