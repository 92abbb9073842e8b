#pragma once
// The text object editor without its window: the tree of the model's code
// texts (triggers, procedures, views, text objects of the definition's
// types, the entities' free trigger texts, the scripts before and after),
// and what each command does to the model.  Unlike the other editors this
// one works on the model's objects directly: a confirmed text, an added,
// deleted, renamed or moved object is in the model at once, and each such
// change marks the model changed.
//
// New triggers, procedures and views start from the patterns of the user's
// override of the model's definition, with their placeholders filled:
// "%TmplTableName%", the kind's name placeholder, then "%TmplDate%",
// "%TmplTime%" and "%TmplNow%" by the model clock, each in any letter case
// and at every occurrence.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class TModel;
class TTextObject;
class TTrigger;

struct TTextNode
{
    enum Kind : quint8 {
        Group,           // a root group; Id is its TGroup
        OthersEntity,    // an entity under "Others": its free trigger text
        UserEntity,      // an entity under "User triggers"
        Trigger,         // a trigger, procedure or view
        TextObjectType,  // a text-object type; Id is its code
        TextObject,
        Before,
        After,
    };
    enum TGroup : qint32 { gOthers = 1, gUserTriggers, gProcedures, gViews, gTriggers };

    Kind NodeKind = Group;
    qint32 Id = 0;
    QString Label;
    bool Expanded = false;
    std::vector<TTextNode> Children;
};

class TTextObjectsSession
{
public:
    explicit TTextObjectsSession(TModel &model);

    TModel &Model() const { return m_model; }

    // The root nodes in their order, with the expanded state the editor
    // last left.  "Triggers" is there only while some trigger belongs to no
    // entity.
    std::vector<TTextNode> BuildTree() const;
    // Whether the node has a text of its own.
    static bool IsEditable(TTextNode::Kind kind);
    // Triggers and text objects: the ones with an "Enabled" box and a place
    // among their siblings.
    static bool IsObject(TTextNode::Kind kind);

    QStringList Text(TTextNode::Kind kind, qint32 id) const;
    bool Enabled(TTextNode::Kind kind, qint32 id) const;
    QString Name(TTextNode::Kind kind, qint32 id) const;

    // Confirm: the text (and for an object its "Enabled" box and its label
    // as the name) into the model.  A blank label is refused with
    // "Název je prázdný"; false then, and nothing changed.
    bool Confirm(TTextNode::Kind kind, qint32 id, const QStringList &lines, bool enabled, const QString &label);

    // A new trigger (kind 0 with its entity, or 0 for a general one), procedure
    // (1) or view (2), appended to the model; name: what the user entered
    // (empty when not asked).
    TTrigger *AddTrigger(quint8 kind, qint32 entityId, const QString &name);
    // A new text object of the type code, named by the type's pattern.
    TTextObject *AddTextObject(qint32 typeCode, const QString &name);
    // Asks "Opravdu zrušit %s ?"; Yes deletes.  True when deleted.
    bool Delete(TTextNode::Kind kind, qint32 id);
    // A blank name is refused with "Název je prázdný".
    bool Rename(TTextNode::Kind kind, qint32 id, const QString &name);
    // The two objects exchange their places in the model's list.
    bool Exchange(TTextNode::Kind kind, qint32 id, qint32 otherId);

    // The pattern text with its placeholders filled.
    static QStringList FillPattern(const QStringList &pattern, const QString &nameTag, const QString &name,
                                   const QString &tableName = QString(), bool hasTable = false);

    // The tree's expanded state, kept in the model for the next opening.
    void StoreTreeState(const std::vector<TTextNode> &roots) const;

private:
    TModel &m_model;
};
