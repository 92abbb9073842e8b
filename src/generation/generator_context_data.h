#pragma once
// The private state of TGeneratorContext, shared by its source files
// (generator_context.cpp, generator_loops.cpp, generator_variables.cpp,
// generator_members.cpp).  Not for other users.

#include "generator_context.h"
#include "generator_lists.h"
#include "text_cache.h"

#include <QHash>
#include <QString>
#include <array>
#include <bitset>
#include <optional>

class TBRAO;
class TDataType;
class TDictType;
struct TAttributeTypeDetails;
class TTextObject;
class TTrigger;

// Values the loops store and variables read.  Each has one kind; aliases
// (ATTRNAME for ATRNAME ...) are extra names of the same slot.
#define BRINDLE_GEN_SLOTS(X)                                                                                          \
    /* entity */                                                                                                      \
    X(TABLENAME, S) X(ENTNAME, S) X(CONSTRAINTPKNAME, S) X(USERTRIGGER, S) X(TABLESTORAGE, S)                         \
    X(ENTDESCRIPTION, S) X(EXISTPK, B)                                                                                \
    /* attribute (and dictionary type) */                                                                             \
    X(ATRNAME, S) X(COLNAME, S) X(ATRDESCRIPTION, S) X(NOTNULL, B) X(UNIQUEATR, B) X(OVERRIDECHECK, B)                \
    X(OVERRIDEDEFAULT, B) X(TYPE, S) X(TYPSQL, S) X(LENGTH, S) X(DECIMAL, S) X(DEFAULTVALUE, S) X(CHECK, S)           \
    X(DEFVALUE, S) X(DEF2VALUE, S) X(DEFAULTEXIST, B) X(CHECKEXIST, B) X(DEFEXIST, B) X(DEF2EXIST, B)                 \
    X(CONSTRAINT, S) X(CONSTRAINTEXIST, B) X(CONSTRAINTDEFAULT, S) X(CONSTRAINTATRUNIQUE, S) X(EVALCHECK, S)          \
    X(ATRISDICT, B) X(DICTNAME, S) X(USERDATATYPE, S) X(DICTDESCRIPTION, S) X(DEFDICT, S) X(DEF2DICT, S)              \
    /* key columns of a relation */                                                                                   \
    X(PKPARENTNAME, S) X(PKCHILDNAME, S) X(PKCHILDDEFAULTVALUE, S)                                                    \
    /* index */                                                                                                       \
    X(INDEXNAME, S) X(INDEXEXPR, S) X(LINDEXEXPR, B) X(INDEXFILTER, S) X(INDEXFILTEREXIST, B) X(UNIQUE, B)            \
    X(CLUSTERED, B) X(DESC, B) X(INDEXSTORAGE, S) X(INDEXCOLDESC, B)                                                  \
    /* alternate key */                                                                                               \
    X(ALTERKEYNAME, S) X(ALTERKEYCONSTRAINTNAME, S) X(ALTERKEYKEYS, S) X(ALTERKEYCOLDESC, B)                          \
    /* relation */                                                                                                    \
    X(RELNAME, S) X(FRELNAME, S) X(PARENTTABLENAME, S) X(CHILDTABLENAME, S) X(PARENTKEYS, S) X(CHILDKEYS, S)          \
    X(CARDINALITY, R) X(RELDESCRIPTION, S) X(ISPARENT, B) X(ISCHILD, B)                                               \
    /* referential integrity of the relation */                                                                       \
    X(PARUPDNONE, B) X(PARUPDRESTRICT, B) X(PARUPDCASCADE, B) X(PARUPDSETNULL, B) X(PARUPDSETDEFAULT, B)              \
    X(PARDELNONE, B) X(PARDELRESTRICT, B) X(PARDELCASCADE, B) X(PARDELSETNULL, B) X(PARDELSETDEFAULT, B)              \
    X(CHILDINSNONE, B) X(CHILDINSRESTRICT, B) X(CHILDINSSETNULL, B) X(CHILDINSSETDEFAULT, B)                          \
    X(CHILDUPDNONE, B) X(CHILDUPDRESTRICT, B) X(CHILDUPDSETNULL, B) X(CHILDUPDSETDEFAULT, B)                          \
    X(LRELPARNONE, B) X(LRELPARUPDRESTDEKL, B) X(LRELPARUPDCASCDEKL, B) X(LRELPARUPDSETNULLDEKL, B)                   \
    X(LRELPARUPDSETDEFAULTDEKL, B) X(LRELPARDELRESTDEKL, B) X(LRELPARDELCASCDEKL, B) X(LRELPARDELSETNULLDEKL, B)      \
    X(LRELPARDELSETDEFAULTDEKL, B) X(LRELCHILDINSRESTDEKL, B) X(LRELCHILDUPDRESTDEKL, B) X(LRELPARUPDDEKL, B)         \
    X(LRELPARDELDEKL, B) X(LRELANYDEKL, B) X(LRELUPDTRIG, B) X(LRELDELTRIG, B) X(LRELINSTRIG, B)                      \
    /* referential-integrity summary of the entity */                                                                 \
    X(LENTPARUPDREST, B) X(LENTPARUPDCASC, B) X(LENTPARUPDSETNULL, B) X(LENTPARUPDSETDEFAULT, B)                      \
    X(LENTPARDELREST, B) X(LENTPARDELCASC, B) X(LENTPARDELSETNULL, B) X(LENTPARDELSETDEFAULT, B)                      \
    X(LENTCHILDUPDREST, B) X(LENTCHILDINSREST, B) X(LENTPARUPD, B) X(LENTPARDEL, B) X(LENTPARUPDTRIG, B)              \
    X(LENTPARDELTRIG, B) X(LENTCHILDUPDTRIG, B) X(LENTCHILDINSTRIG, B)                                                \
    /* triggers, procedures, views, text objects */                                                                   \
    X(TRIGGERNAME, S) X(TRIGGER, S) X(PROCEDURENAME, S) X(PROCEDURE, S) X(VIEWNAME, S) X(VIEW, S)                     \
    X(TEXTOBJECTNAME, S) X(TEXTOBJECT, S)                                                                             \
    /* roles, users, permissions */                                                                                   \
    X(ROLENAME, S) X(USERNAME, S) X(USERORROLENAME, S) X(LROLE, B) X(LUSER, B) X(LPERMISSSELECT, B)                   \
    X(LPERMISSINSERT, B) X(LPERMISSUPDATE, B) X(LPERMISSDELETE, B) X(LPERMISSEXEC, B) X(LPERMISSDRI, B)               \
    X(LUSERROLEUSER, B)                                                                                               \
    /* model, refreshed before every command */                                                                       \
    X(PROJECTNAME, S) X(MODELNAME, S) X(AUTHORNAME, S) X(VERSION, S) X(COMPANY, S) X(CREATEDDATE, S)                  \
    X(MODIFIEDDATE, S) X(DATABASETYPE, S)                                                                             \
    /* output files and escapes */                                                                                    \
    X(HTMLFILENAME, S) X(HTMLDIRECTORY, S) X(HTMLIMAGESDIRECTORY, S) X(C1, S) X(C2, S) X(C3, S) X(C4, S) X(C5, S)     \
    X(C6, S) X(TR, S)

// Generation switches and the declarative defaults of referential
// integrity, set by the caller.  DICTASDOMAIN has no variable of its own.
#define BRINDLE_GEN_SWITCHES(X)                                                                                       \
    X(LDOMAINGENER) X(LDROPDOMAINGENER) X(LTABLEGENER) X(LPKGENER) X(LDROPTABLEGENER) X(LDROPINDEXGENER)              \
    X(LDROPTRIGGERGENER) X(LTRIGGERSGENER) X(LTRIGGERSUSERGENER) X(LDROPTRIGGERSLISTGENER) X(LDROPPROCEDURESGENER)   \
    X(LDROPVIEWSGENER) X(LROLEGENER) X(LROLEPERMISSGENER) X(LUSERPERMISSGENER) X(LUSERTOROLEGENER) X(LBEFORESCRIPT)   \
    X(LAFTERSCRIPT) X(LREFINTEGGENER) X(LINDEXGENER) X(LALTERKEYSGENER) X(LPROCEDURESGENER) X(LVIEWSGENER)            \
    X(LENTITYOTHERS) X(LPKASCONSTRAINT) X(LFKASCONSTRAINT)                                                            \
    X(LPARUPDRESTDEKL) X(LPARUPDCASCDEKL) X(LPARUPDSETNULLDEKL) X(LPARUPDSETDEFAULTDEKL) X(LPARDELRESTDEKL)           \
    X(LPARDELCASCDEKL) X(LPARDELSETNULLDEKL) X(LPARDELSETDEFAULTDEKL) X(LCHILDINSRESTDEKL) X(LCHILDUPDRESTDEKL)       \
    X(DICTASDOMAIN)

// Variables computed when read.
#define BRINDLE_GEN_COMPUTED(X)                                                                                       \
    X(DATE) X(TIME) X(NOW) X(FLAG1) X(FLAG2) X(FLAG3) X(LUPDDEKL) X(LUPDTRIG) X(LDELTRIG) X(LINSTRIG) X(LINDEXEXIST)  \
    X(BEFORESCRIPT) X(AFTERSCRIPT)

// The current objects, as values (TABLE ...) and as member prefixes.
#define BRINDLE_GEN_OBJECTS(X)                                                                                        \
    X(TABLE) X(PARENTTABLE) X(CHILDTABLE) X(MODEL) X(COLUMN) X(DICTTYPE) X(ALTERKEY) X(ALTERKEYCOL) X(INDEX)          \
    X(INDEXCOL) X(RELATION) X(ITRIGGER) X(IPROCEDURE) X(IVIEW)

namespace gen {

#define BRINDLE_GEN_ENUM(name, ...) v##name,
enum TSlot : int { BRINDLE_GEN_SLOTS(BRINDLE_GEN_ENUM) SlotCount };
enum TSwitch : int { BRINDLE_GEN_SWITCHES(BRINDLE_GEN_ENUM) SwitchCount };
enum TComputed : int { BRINDLE_GEN_COMPUTED(BRINDLE_GEN_ENUM) ComputedCount };
enum TObjectRef : int { BRINDLE_GEN_OBJECTS(BRINDLE_GEN_ENUM) ObjectCount };
#undef BRINDLE_GEN_ENUM

enum TSlotKind : unsigned char { S, B, R };
TSlotKind SlotKind(TSlot slot);

// What a variable name stands for.
struct TVarRef
{
    enum Group : unsigned char { Slot, Switch, Computed, Object };
    Group group;
    int index;
};

// Every fixed variable name (aliases included), built once.
const QHash<QString, TVarRef> &VariableNames();
// Object prefixes of member access (TABLE, ITABLE, ...), built once.
const QHash<QString, TObjectRef> &MemberPrefixes();

struct TValue
{
    QString s;
    double r = 0.0;
    bool b = false;
};

} // namespace gen

struct TGeneratorContext::TData
{
    TModel *model = nullptr;
    // What each name a template reads stands for among the fixed names
    // (VariableNames; -1: none), kept by the name's text: the table is
    // fixed, so a kept answer never goes stale.
    TTextCache<int> fixedNames{4096};
    // The code fixedNames keeps for name, looked up on first use.
    int fixedNameCode(const QString &name);
    // The definition's constraint-name limit, read on first use.
    mutable std::optional<int> constraintLength;
    // The check EVALCHECK2 fills in, set with CHECK: a column's with its
    // "%colname%" kept, so that the column is named as the argument names it
    // (quoted), not as the plain name CHECK holds.
    QString evalCheckSource;
    TGeneratorLists lists;
    std::vector<TEntity *> selected;

    std::array<gen::TValue, gen::SlotCount> values;
    std::array<bool, gen::SwitchCount> switches{};
    std::array<bool, 10> flags{};
    // The title block's dates behind CREATEDDATE and MODIFIEDDATE.
    bool datesKnown = false;
    double createdValue = 0.0, modifiedValue = 0.0;

    // The current-object context (nullptr / 0: none).
    TEntity *entity = nullptr;
    TAttribute *attribute = nullptr;
    TIndex *index = nullptr;
    TIndex_item *indexItem = nullptr;
    TAlterKey *alterKey = nullptr;
    TAlterKeyItem *alterKeyItem = nullptr;
    TRelace *relation = nullptr;
    TEntity *parentEntity = nullptr;
    TEntity *childEntity = nullptr;
    TDictType *dictType = nullptr;
    qint32 roleId = 0;
    qint32 userId = 0;
    qint32 textObjectId = 0;  // the current trigger, procedure, view or text object
    TTrigger *trigger = nullptr;
    TTrigger *procedure = nullptr;
    TTrigger *view = nullptr;
    TTextObject *textObject = nullptr;

    // A written value replaces one left to compute: it was the later word.
    void setS(gen::TSlot slot, const QString &value)
    {
        pending.reset(slot);
        values[slot].s = value;
    }
    void setB(gen::TSlot slot, bool value)
    {
        pending.reset(slot);
        values[slot].b = value;
    }
    const QString &s(gen::TSlot slot)
    {
        settle(slot);
        return values[slot].s;
    }
    bool b(gen::TSlot slot)
    {
        settle(slot);
        return values[slot].b;
    }
    // The value of slot as it is to be read.
    const gen::TValue &value(gen::TSlot slot)
    {
        settle(slot);
        return values[slot];
    }

    // Most of a column's values are read by no template, or only in one of
    // the loops over its table's columns, and a table's texts only by one
    // of the loops over the tables: setAttribute and setEntity leave those
    // to be computed on first read, from the object and what it saw when
    // the loop came to it.  Anything that may change the model (a script
    // macro, a late-bound member) computes them first, so that they stay
    // what the loop saw.
    std::bitset<gen::SlotCount> pending;
    TEntity *pendingEntity = nullptr;
    struct TPendingColumn
    {
        TAttribute *attribute = nullptr;
        QString tableName;
        bool dictAsDomain = false;
    } pendingColumn;
    void settle(gen::TSlot slot)
    {
        if (pending.any() && pending.test(size_t(slot)))
            computeDeferred(slot);
        else if (modelValuesDue && slot >= gen::vPROJECTNAME && slot <= gen::vDATABASETYPE)
            refreshModelValues();
    }
    // The model's values are asked for before every command, and read by
    // few of them: they are taken from the model at their first read after
    // the request, or before anything that may change the model (settleAll),
    // which gives what the model held when the request came.
    bool modelValuesDue = false;
    void refreshModelValues();
    void settleAll();
    // The text of a text slot as it is to be read.  A column's own text left
    // to compute is read where the attribute holds it, not copied first.
    const QString &text(gen::TSlot slot)
    {
        if (pending.any() && pending.test(size_t(slot)))
            if (const QString *own = columnText(*pendingColumn.attribute, slot))
                return *own;
        return s(slot);
    }
    // The attribute's own text a slot stands for, nullptr for another slot.
    static const QString *columnText(const TAttribute &a, gen::TSlot slot);
    // Computes the group of deferred values slot belongs to.
    void computeDeferred(gen::TSlot slot);
    // Whether no two of the model's attributes share an ID: asked once, and
    // asked again after anything that may have changed the model (settleAll
    // runs before such a thing).
    std::optional<bool> attributeIdsUnique;
    // The SQL type texts of plain data types by type and size: a model has
    // few types and sizes but as many columns as it has, and formatting the
    // text for every one of them cost more than the rest of its type
    // values.  Kept while the outermost loop runs, and dropped with
    // attributeIdsUnique whenever the model may have changed within it:
    // between two evaluations the model is anybody's to edit.
    struct TTypeSize
    {
        const TDataType *type;
        qint32 length, decimal;
        bool operator==(const TTypeSize &o) const
        {
            return type == o.type && length == o.length && decimal == o.decimal;
        }
    };
    friend size_t qHash(const TTypeSize &k, size_t seed) noexcept
    {
        return qHashMulti(seed, k.type, k.length, k.decimal);
    }
    QHash<TTypeSize, QString> typeTexts;
    // How many loops are running, one inside another.
    int loopDepth = 0;
    // The type values computeDeferred reads of the attribute a's ID finds
    // (what the model's GetAttributeTypeDetails gives, less the free texts),
    // false when the ID finds none.  The model's lookup by ID goes through a
    // table as large as the model, a cache miss for nearly every column of a
    // large one; the loops hold the model's own attribute, so while its ID
    // cannot find another one the details are read from it directly.
    bool columnTypeDetails(const TAttribute &a, TAttributeTypeDetails &details);
    bool sw(gen::TSwitch which) const { return switches[which]; }

    // Object of a reference, nullptr when none.
    TBRAO *object(gen::TObjectRef ref) const;
    // A name pattern made a valid constraint name by the model's definition
    // (as it stands without one).
    QString validConstraintName(const QString &name) const;
    // The primary key's constraint name, as the ALTER script names it too.
    QString pkConstraintName(const TEntity &e) const;

    // Context setters of the loops (generator_loops.cpp).
    void setEntity(TEntity *e);
    // Leaves the table's referential-integrity summary (LENT...) to its
    // first read, computed then for pendingEntity.
    void setEntityIntegritySummary();
    void computeEntityIntegritySummary(const TEntity &e);
    void setAttribute(TAttribute *a);
    void setDictType(TDictType *t);
    void setIndex(TIndex *i);
    void setAlterKey(TAlterKey *k);
    void setRelation(TRelace *r);
    void setRelationIntegrity(const TRelace &r);

    // Variables (generator_variables.cpp, generator_members.cpp).
    void pushComputed(int which, TZasobnik &stack) const;
    bool userVariable(const QString &name, TZasobnik &stack);
    // OBJECT.Member; false when the prefix names no current object.
    bool memberVariable(const QString &name, TZasobnik &stack);

    // Commands (generator_context.cpp, generator_loops.cpp).
    // command: the code of one of the commands that are not loops.
    bool execute(IGeneratorHost &host, int command, const QString &name, const QStringList &args, QString &result);
    void checkArgs(IGeneratorHost &host, const QString &name, const QStringList &args, int expected) const;
    // The FOR commands: a table from name to handler (generator_loops.cpp).
    struct TLoopRule;
    static const QHash<QString, TLoopRule> &loopRules();
    // Runs the FOR command of rule (name as called).
    void runLoop(IGeneratorHost &host, const TLoopRule &rule, const QString &name, const QStringList &args,
                 QString &result);

    // What a command name stands for: a FOR command, another command of the
    // context (its code) or neither.  Kept by the name's text: the tables
    // are fixed, so a kept answer never goes stale.
    struct TCommandRef
    {
        const TLoopRule *loop = nullptr;
        int command = -1;
    };
    TTextCache<TCommandRef> commandNames{4096};
    bool loopNeedMet(const TLoopRule &rule) const;
    void loopTextObjects(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopTables(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopColumns(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopAlterKeys(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopAlterKeyColumns(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopIndexes(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopIndexColumns(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopRelations(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopRelationKeys(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopDictTypes(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopRoles(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopUsers(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopTableTriggers(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void loopProgramObjects(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule);
    void visitProgramObjects(IGeneratorHost &host, const QStringList &args, QString &result, const TLoopRule &rule,
                             qint32 owner);
};
