#pragma once
// The objects of the data-flow diagrams: processes, data stores,
// terminators and the flows between them.
//
// Diagrams nest by process: PROCESSID is the process whose diagram holds an
// object (0 the top diagram).  One object may be drawn on several diagrams:
// the original (PARENTID 0) and copies whose PARENTID names it.  Copies
// answer names and, for processes, texts and flags from their original; a
// copy whose original is gone answers with its own values.

#include "model/struct.h"

#include <QList>
#include <QPoint>
#include <QStringList>

class TDfdList;

// Kinds of the objects a flow ends at.
enum TDfdKind : quint8 { dkNone = 0, dkProcess = 1, dkTerminator = 2, dkDataStore = 3 };

class TDfdObject : public TBase2
{
public:
    using TBase2::TBase2;

    qint32 ProcessId = 0;
    qint32 ParentId = 0;

    bool IsOriginal() const { return ParentId == 0; }
    qint32 GetOriginalId() const { return ParentId != 0 ? ParentId : ID(); }
    // This object when it is an original; otherwise the object of its class
    // with ID PARENTID in the model, or nullptr when there is none.
    TDfdObject *GetOriginal() const;
    // What the members answer from: the original, or this object when the
    // original is gone.
    const TDfdObject &Source() const;

    // The model's list of this class (null without a model).
    virtual TDfdList *ModelList() const = 0;

    // The class's own members come first, so that its Name (and a flow's
    // ID) hide the base members of the same name.
    void RegisterMembers(TMemberRegistrar &reg) override;

protected:
    virtual void RegisterOwnMembers(TMemberRegistrar &reg) = 0;
    // A read-only member answered by the getter.
    static void AddReadOnly(TMemberRegistrar &reg, const char *name, quint8 type,
                            TVariant (*getter)(const TDfdObject &self));
};

class TProcess : public TDfdObject
{
public:
    explicit TProcess(IModelOwner *model) : TDfdObject(model) {}
    QString ClassName() const override { return QStringLiteral("TProcess"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }
    TDfdList *ModelList() const override;

    QPoint Position;
    QPoint Correction;         // manual size; (0, 0) automatic
    bool LowestLevel = false;  // elementary: described by its steps, no decomposition
    QStringList ProcessLogic;  // its steps; files and scripts keep their own name for it
    QStringList Description;
    QStringList Notes;
    qint32 ProcessNo = 0;
    QString ProcessNoText;  // the hierarchical number, kept by the model; not stored
    qint32 Color = 0xFFFFFF;

    // "number - name", as the tree shows a process.
    QString GetNumberAndName() const;

protected:
    void RegisterOwnMembers(TMemberRegistrar &reg) override;
};

class TDataStore : public TDfdObject
{
public:
    explicit TDataStore(IModelOwner *model) : TDfdObject(model) {}
    QString ClassName() const override { return QStringLiteral("TDataStore"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }
    TDfdList *ModelList() const override;

    QPoint Position;
    qint32 EntityId = 0;  // the entity the store holds; 0 none
    QString Description;
    QString Notes;
    bool SkipEntityCheck = false;  // the model check does not ask for an entity
    QPoint Correction;
    qint32 Color = 0xFFFFFF;

protected:
    void RegisterOwnMembers(TMemberRegistrar &reg) override;
};

class TTerminator : public TDfdObject
{
public:
    explicit TTerminator(IModelOwner *model) : TDfdObject(model) {}
    QString ClassName() const override { return QStringLiteral("TTerminator"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }
    TDfdList *ModelList() const override;

    QPoint Position;
    QString Description;
    QString Notes;
    QPoint Correction;
    qint32 Color = 0xFFFFFF;

protected:
    void RegisterOwnMembers(TMemberRegistrar &reg) override;
};

class TDataFlow : public TDfdObject
{
public:
    enum Types : quint8 { dfData = 0, dfControl = 1 };

    explicit TDataFlow(IModelOwner *model) : TDfdObject(model) {}
    QString ClassName() const override { return QStringLiteral("TDataFlow"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }
    TDfdList *ModelList() const override;

    qint32 FromId = 0;
    qint32 ToId = 0;
    quint8 FromObjType = dkNone;
    quint8 ToObjType = dkNone;
    QPoint FromPosition;  // of a free start
    QPoint ToPosition;    // of a free end
    QPoint Correction;    // offset of the name label
    quint8 Type = dfData;
    QString Description;
    QString Notes;
    qint32 Color = 0;
    QList<QPoint> Points;

    // The start or end becomes free, at a random point of the diagram.
    void DetachFrom();
    void DetachTo();
    void ClearPoints() { Points.clear(); }
    void SetPoints(const QList<QPoint> &points) { Points = points; }

    void WriteXmlFields(QStringList &lines) override;
    void ReadXmlFields(const TXmlElement &element) override;
    void ReadXmlPulled(TXmlPullReader &reader) override;

protected:
    void RegisterOwnMembers(TMemberRegistrar &reg) override;
};
