#pragma once
// Data types and dictionary types.
//
// TDataType is one data type of a target-database definition: its logical
// name (Name) and physical name, whether it takes a length and a decimal
// count, their limits and defaults, and how it maps onto the types of other
// definitions.  Definitions own their types and store them only as XML.
//
// TDictType is a dictionary (domain) type of one model: a reusable data
// type with length, decimals, default, check, definition fragments and
// documentation.  Stored in both model file forms, which carry every field.

#include "model/lists_typed.h"
#include "model/struct.h"

class TDataType : public TBase
{
public:
    explicit TDataType(IModelOwner *model) : TBase(model) {}
    QString ClassName() const override { return QStringLiteral("TDataType"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    QString PHNAME;  // physical name in generated code
    bool LLENGTH = false;
    bool LDECIMAL = false;
    qint32 MAXLENGTH = 0;
    qint32 MINLENGTH = 0;
    qint32 DEFAULTLENGTH = 0;
    qint32 MAXDECIMAL = 0;
    qint32 MINDECIMAL = 0;
    qint32 DEFAULTDECIMAL = 0;
    // This type's code in transformations between definitions, and the codes
    // (";"-separated "code[,length[,decimal]]") of the types it becomes there.
    // A definition's own mapping: Assign leaves the target's as they are.
    QString TRANSFORMCODE;
    QString TRANSFORMTO;
    qint32 EXPORTTO = 0;  // ID of the type standing in for this one; 0 none
    qint32 EXPORTTOLENGTH = 0;
    qint32 EXPORTTODECIMAL = 0;

    bool IsValid() const override;
    QString GetDisplayName() const override { return PHNAME; }
    // A data type has no binary record: asking for one is a program error.
    void WriteSst(TLargeMemoryStream &stream) override;
    void ReadSstField(TLargeMemoryStream &stream, quint16 tag) override;

    // length into MINLENGTH..MAXLENGTH, decimal into MINDECIMAL..MAXDECIMAL,
    // whatever the flags say.
    void ClampSize(qint32 &length, qint32 &decimal) const;
    // Only the sizes the flags ask for are checked; message: one line per
    // limit broken ("Delka minimalne 1" ...), empty when none is.
    bool CheckSize(qint32 length, qint32 decimal, QString &message) const;
    // "NAME(length,decimal)" from Name or PHNAME; the parts by the flags.
    QString FormatLogicalType(qint32 length, qint32 decimal) const;
    QString FormatPhysicalType(qint32 length, qint32 decimal) const;
    // The length and decimal that TRANSFORMTO gives for the type whose
    // TRANSFORMCODE is code (-1 where the entry gives none).  A later
    // matching entry overrides an earlier one; without a match both outputs
    // stay as they were.  Entries are upper case, code is taken as given.
    void GetTransformSize(const QString &code, qint32 &length, qint32 &decimal) const;
    bool HasExportTo() const { return EXPORTTO != 0; }
};

class TDictType : public TBase
{
public:
    explicit TDictType(IModelOwner *model) : TBase(model) {}
    QString ClassName() const override { return QStringLiteral("TDictType"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    // Level set of the user editors of dictionary types (LEVEL 6).
    static constexpr quint32 UserEditorLevels = 64;
    // Object kind of dictionary types among the to-do items' object kinds.
    static constexpr int ToDoObjectKind = 4;

    QString DICTNAME;  // physical (domain) name
    qint32 DATATYPEID = 0;
    qint32 LENGTH = 0;
    qint32 DECIMAL = 0;
    QString DEFAULT;
    QString CHECK;
    qint32 IDCHECK = 0;    // named check of older files; 0 none
    qint32 IDDEFAULT = 0;  // named default of older files; 0 none
    QString DEF;
    QString DEF2;
    QString DEF3;
    QString USERDATATYPE;
    QString DESCRIPTION;
    QString NOTES;

    bool IsValid() const override;
    QString GetDisplayName() const override { return DICTNAME; }
    TVariant CountUserEditors() override;
    TVariant GetUserEditor(int index) override;

    // The data type with its default length and decimal.
    void SetDataType(const TDataType &dataType);
    // Moves to another definition's type: a size the old type took is
    // clamped into the new type's limits, any other becomes its default.
    void ConvertDataType(const TDataType &oldType, const TDataType &newType);
};
