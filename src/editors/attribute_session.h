#pragma once
// The attribute editor without its window.  TAttributeForm is what its
// controls hold and which of them are enabled or visible; the session
// fills it from the attribute, applies the type rules of the database
// definition and the foreign-key state to it, follows the column name,
// validates, and stores it back.
//
// Modes: 0 an attribute of the model itself, 1 a new attribute of an
// entity editor's working lists, 2 a working attribute of an entity editor.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TAttribute;
class TDataType;
class TDictType;
class TEntityEditSession;
class TModel;

// One entry of the type list: a data type or a dictionary type.
struct TTypeEntry
{
    bool Dictionary = false;
    qint32 Id = 0;
    QString Name;
};

struct TAttributeForm
{
    // Values.
    QString Name, Length, Decimal, RoleName, Default, Check, ColumnName, CheckConstraint, DefaultConstraint,
        UniqueConstraint, Def, Def2, UserDataType, Description, Notes;
    bool Key = false, NotNull = false, Unique = false, DefaultExplicit = false, CheckExplicit = false, Imported = false;
    int TypeIndex = -1;  // into the session's type list
    QStringList UserVariables;
    // What the type rules show.
    QString TypeText;     // the dictionary type's type text
    QString ParentText;   // "Parent - ..." for a foreign key; empty otherwise
    bool KeyRed = false;  // a foreign key made part of the key by hand
    // Enabled and visible controls.
    bool LengthVisible = true, DecimalVisible = true;
    bool NameEnabled = true, TypeEnabled = true, LengthEnabled = true, DecimalEnabled = true;
    bool RoleNameEnabled = false, KeyEnabled = true, NotNullEnabled = true, UniqueEnabled = true;
    bool DefaultEnabled = true, DefaultExplicitEnabled = false, CheckEnabled = true, CheckExplicitEnabled = false;
    bool UserDataTypeEnabled = true, CheckConstraintEnabled = true, DefaultConstraintEnabled = true,
         UniqueConstraintEnabled = true, DefEnabled = true, Def2Enabled = true, ImportedEnabled = false;
    // Which texts came from a dictionary type (emptied when a data type is chosen).
    bool CheckFromDictionary = false, DefaultFromDictionary = false, UserTypeFromDictionary = false;
};

class TAttributeEditSession
{
public:
    enum Mode : quint8 { OfModel = 0, NewInEntity = 1, InEntity = 2 };

    // Mode 0: the model's attribute; nameSource stands for "%entname%".
    TAttributeEditSession(TModel &model, TAttribute &attribute, const QString &nameSource);
    // Mode 1: a new attribute of the entity editor's entity.
    TAttributeEditSession(TModel &model, TEntityEditSession &entityEditor);
    // Mode 2: a working attribute of the entity editor.
    TAttributeEditSession(TModel &model, TEntityEditSession &entityEditor, TAttribute &attribute);
    ~TAttributeEditSession();
    TAttributeEditSession(const TAttributeEditSession &) = delete;
    TAttributeEditSession &operator=(const TAttributeEditSession &) = delete;

    Mode AttributeMode() const { return m_mode; }
    TAttribute &EditedObject() const { return *m_edited; }
    TAttribute &WorkingCopy() const { return *m_copy; }
    bool KeyLocked() const { return m_keyLocked; }
    bool CanOkAndAdd() const { return m_entityEditor != nullptr; }
    const std::vector<TTypeEntry> &Types() const { return m_types; }

    // Builds the type list (data types and dictionary types, sorted by
    // name) and fills the form from the working copy.
    void Load(TAttributeForm &form);
    // The rules of the chosen type, the definition's switches and the
    // foreign-key state, applied to the form.
    void ApplyTypeRules(TAttributeForm &form) const;
    // Another entry of the type list was chosen: the old data type keeps the
    // sizes typed for it, the new one brings back its own.
    void ChangeType(TAttributeForm &form, int typeIndex);
    // The Key box was clicked.
    void KeyClicked(TAttributeForm &form) const;
    // The Key box is red for a foreign key made part of the key by hand.
    void UpdateKeyColour(TAttributeForm &form) const;
    // The column name after the name box changed from previous to name.
    QString FollowColumnName(const QString &previous, const QString &name, const QString &column) const;
    // Leaving the name box: an empty column name gets the derived one.
    QString FillEmptyColumnName(const QString &name, const QString &column) const;
    QString DeriveColumnName(const QString &name) const;

    // The form into an attribute; false when the length or decimal box is
    // not a number (it is read leniently then).
    bool StoreInto(const TAttributeForm &form, TAttribute &attribute) const;
    void Store(const TAttributeForm &form) { StoreInto(form, *m_copy); }

    QStringList ValidationLines(const TAttribute &attribute) const;
    // The lines and "Opravdu uložit ?"; true without problems or on Yes.
    bool Validate() const;

    // OK: stores, validates; true when accepted.  The attribute takes the
    // copy's fields; in mode 1 it goes to the entity editor.
    bool Accept(const TAttributeForm &form);
    // "Ok+Add": applies the attribute and goes on with a new one (the form
    // is loaded again).  False when the validation refused.
    bool AcceptAndAdd(TAttributeForm &form);
    // The close without OK; true when the dialog may close.
    bool Cancel(const TAttributeForm &form);

    bool Accepted = false;
    bool Modified = false;

private:
    void makeCopy();
    void buildTypes();
    const TDataType *currentDataType(const TAttributeForm &form) const;
    const TDictType *currentDictType(const TAttributeForm &form) const;
    void apply();
    void newAttribute();

    TModel &m_model;
    TEntityEditSession *m_entityEditor = nullptr;
    Mode m_mode = OfModel;
    QString m_nameSource;
    TAttribute *m_edited = nullptr;
    std::unique_ptr<TAttribute> m_ownNew;
    std::unique_ptr<TAttribute> m_copy;
    bool m_keyLocked = false;
    std::vector<TTypeEntry> m_types;
    // The sizes last typed for each data type in this opening of the dialog.
    QHash<qint32, std::pair<qint32, qint32>> m_typedSizes;
};
