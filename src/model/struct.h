#pragma once
// TBase: the base of every model object.  An automation object with an ID
// unique within its list, a name, a GUID, a change state for editing through
// working copies, an order value, user variables and its owning model.
//
// Storage, copying, comparison and the script members are driven by the
// class's field table (fields.h): TBase's own table describes ID, Name and
// GUID exactly as a class's table describes its fields, and the virtual
// operations below run every table of the class, ancestors first.
//
// Dispatch IDs of model objects: 1..1000 the type library (IBase and the
// class's interface), 1001..2001 registered members, 3003..4003 the user
// variables, 4004 and up the class's own range.

#include "model/BRAO.h"
#include "model/Variables.h"
#include "model/fields.h"

#include <QStringList>
#include <functional>
#include <QUuid>

class IModelOwner;
class TListCleared;
class TLargeMemoryStream;
class TXmlElement;
class TXmlPullReader;

// "<tag>" or "</tag>" (start "<" or "</"), built without a format string:
// every object of a model file writes two.
inline QString XmlTagText(QStringView start, const QString &tag)
{
    QString text;
    text.reserve(start.size() + tag.size() + 1);
    text += start;
    text += tag;
    text += u'>';
    return text;
}

class TBase : public TBRAO
{
public:
    enum ChangeStates : quint8 { csUnchanged = 0, csNew = 1, csDeleted = 2, csNewDeleted = 3, csModified = 4 };

    explicit TBase(IModelOwner *model);
    ~TBase() override;

    QString ClassName() const override { return QStringLiteral("TBase"); }
    QString GetInterfaceName() const override;

    // ---- identity.  Setters keep the owning list's lookups in step.
    qint32 ID() const { return m_id; }
    void SetID(qint32 id);
    const QString &Name() const { return m_name; }
    void SetName(const QString &name);
    const QUuid &GUID() const { return m_guid; }
    void SetGUID(const QUuid &guid);
    void NewGuid();
    QString GetGuidString() const;

    quint8 ChangeState = csUnchanged;
    qint32 Ord = 0;
    TListVars UserVars;
    IModelOwner *Model = nullptr;  // not owned

    // The list that holds the object, if any.
    TListCleared *OwnerList() const { return m_ownerList; }

    // ---- the field table
    static const TClassLayout &StaticLayout();
    // Every class returns its own StaticLayout().
    virtual const TClassLayout &Layout() const { return StaticLayout(); }

    // ---- change states
    void MarkNew() { ChangeState = csNew; }
    void MarkDeleted() { ChangeState = ChangeState == csNew ? csNewDeleted : csDeleted; }
    void MarkModified()
    {
        if (ChangeState != csNew)
            ChangeState = csModified;
    }
    bool IsDeleted() const { return ChangeState == csDeleted || ChangeState == csNewDeleted; }

    // ---- virtual operations
    virtual bool IsValid() const { return true; }
    // Copies what the field tables mark for Assign (ID, Name, Ord, GUID and the
    // user-variable lines here), never ChangeState or Model.
    virtual void Assign(const TBase &source);
    // The older record form: ID and Name without tags.
    virtual void WriteBinaryLegacy(TLargeMemoryStream &stream) const;
    virtual void ReadBinaryLegacy(TLargeMemoryStream &stream);
    // Kind code, the tagged fields of every table, then 501.  A text that
    // the binary form cannot hold raises EEncodingError naming the object.
    virtual void WriteSst(TLargeMemoryStream &stream);
    virtual void WriteSstKind(TLargeMemoryStream &stream);
    // Reads the value of one tag; an unknown tag is reported and ends the load.
    virtual void ReadSstField(TLargeMemoryStream &stream, quint16 tag);
    // For a tag the tables do not know: true when the class reads it anyway
    // (a tag of older records that it drops); false has it reported.
    virtual bool ReadOlderSstField(TLargeMemoryStream &, quint16) { return false; }
    // What TBase::ReadSstField does, with the object's layout given: a list
    // reading many fields of one object asks for the layout once.
    void ReadSstTableField(const TClassLayout &layout, TLargeMemoryStream &stream, quint16 tag);
    virtual bool IsEqualTo(const TBase &other) const;
    virtual void WriteXmlFields(QStringList &lines);
    virtual void ReadXmlFields(const TXmlElement &element);
    // The same from the element the reader has just moved into, read
    // through its end tag without a tree being built.  A class that reads
    // more than its fields from the tree reads it here too.
    virtual void ReadXmlPulled(TXmlPullReader &reader) { ReadXmlFieldsPulled(reader, {}); }
    // What ReadXmlPulled does for the fields; a child element that is no
    // field goes to other (when given), which reads it and returns true, or
    // leaves it to be passed over.
    void ReadXmlFieldsPulled(TXmlPullReader &reader, const std::function<bool(TXmlPullReader &)> &other);
    virtual QString GetDisplayName() const { return m_name; }
    virtual QString GetCaption() const { return GetDisplayName(); }
    virtual void AfterLoad() {}
    virtual void BeforeSave() {}
    virtual QString GetXmlTag() const { return Layout().XmlTag; }
    virtual TVariant CountUserEditors() { return TVariant(0); }
    virtual TVariant GetUserEditor(int index);
    virtual bool IsComObject() const { return true; }
    virtual int GetClassMemberId(const QString &name);
    virtual HRESULT InvokeClassMember(int dispId, quint16 flags, const TVariantList &args, TVariant *result);

    // ---- XML element
    void WriteXml(QStringList &lines);
    // The fields' lines (WriteXmlFields); with dropEmpty, a field that
    // gives an empty line gives none.
    void WriteXmlFieldLines(QStringList &lines, bool dropEmpty);
    QString XmlOpenTag() const { return XmlTagText(u"<", GetXmlTag()); }
    QString XmlCloseTag() const { return XmlTagText(u"</", GetXmlTag()); }

    // ---- user variables and editors
    void LoadUserVariables() { UserVars.LoadFromLines(); }
    void StoreUserVariables() { UserVars.SaveToLines(); }
    int CountUserEditorsOfLevel(quint32 levelSet) const;
    TBase *GetUserEditorOfLevel(quint32 levelSet, int index) const;

    // Marks the owning model changed (when there is one): every member that
    // changes saved data calls it; the table-driven setters do so when the
    // value really changed.
    void ModelChanged() const;

    // ---- the read-only guard of scripts and automation
    bool IsReadOnly() const;
    void CheckWritable() const;  // "Property je readonly"

    static bool NamesMatch(const TBase &a, const TBase &b);
    static bool CaptionsMatch(const TBase &a, const TBase &b);

    // ---- late-bound face
    bool HasTypeLibrary() const override { return IsComObject(); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    HRESULT GetIDsOfNames(const QString &name, int &dispId) override;
    HRESULT Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result) override;

private:
    friend class TListCleared;
    friend class TIdentityGuard;

    qint32 m_id = 0;
    QString m_name;
    QUuid m_guid;
    TListCleared *m_ownerList = nullptr;
};

// A model object that exists only for scripts: no type library, so IDs
// 0..1000 and negative ones answer E_NOTIMPL.
class TBase2 : public TBase
{
public:
    explicit TBase2(IModelOwner *model) : TBase(model) {}
    QString ClassName() const override { return QStringLiteral("TBase2"); }
    bool IsComObject() const override { return false; }
    HRESULT Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result) override;
};

// The list operations that need TBase: the count of objects not deleted, and
// the order value of a list's model objects.
void RenumberItems(TNewList &list);
// Stable: neighbours change places only when the later one is smaller.
void SortItemsByOrder(TNewList &list);
