#pragma once
// The dictionary type editor without its window.  TDictTypeForm is what its
// controls hold and which of them are shown or enabled; the session fills
// it from a working copy of the type, keeps the sizes typed for each data
// type while the dialog is open, follows the physical name, validates, and
// applies the copy on OK.
//
// Modes: 0 one type of the model on its own, 1 a new type for the
// dictionary types dialog, 2 a type of that dialog's working list.  In
// modes 1 and 2 nothing reaches the model before the dialog's own OK.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TDataType;
class TDictListSession;
class TDictType;
class TModel;

struct TDictTypeForm
{
    QString Name, PhysicalName, Length, Decimal, Check, Default, Def, Def2, UserDataType, Description, Notes;
    int TypeIndex = -1;  // into the session's type list
    QStringList UserVariables;
    bool LengthVisible = true, DecimalVisible = true;
    bool CheckEnabled = true, DefaultEnabled = true, UserDataTypeEnabled = true;
};

// One row of the usage list: the attributes that take their type from a
// dictionary type.
struct TDictUsageRow
{
    QString Entity, Attribute;
};
std::vector<TDictUsageRow> DictTypeUsage(const TModel &model, qint32 dictTypeId);

class TDictTypeEditSession
{
public:
    enum Mode : quint8 { OnItsOwn = 0, NewInList = 1, InList = 2 };

    // Mode 0: a type of the model.
    TDictTypeEditSession(TModel &model, TDictType &type);
    // Mode 1: a new type for the dialog's working list (its ID is taken now).
    TDictTypeEditSession(TModel &model, TDictListSession &list);
    // Mode 2: a type of the dialog's working list.
    TDictTypeEditSession(TModel &model, TDictListSession &list, TDictType &type);
    ~TDictTypeEditSession();
    TDictTypeEditSession(const TDictTypeEditSession &) = delete;
    TDictTypeEditSession &operator=(const TDictTypeEditSession &) = delete;

    Mode EditMode() const { return m_mode; }
    bool CanOkAndAdd() const { return m_list != nullptr; }
    TDictType &EditedObject() const { return *m_edited; }
    TDictType &WorkingCopy() const { return *m_copy; }
    // The model's data types in list order.
    const std::vector<const TDataType *> &Types() const { return m_types; }

    // Fills the form from the working copy; a new type gets the model's
    // default data type with its default sizes.  Every data type's typed
    // sizes start again at its defaults.
    void Load(TDictTypeForm &form);
    // Another data type was chosen: the one left keeps the sizes typed for
    // it (0 for a box that is no number), the chosen one shows its own.
    void ChangeType(TDictTypeForm &form, int typeIndex);
    // The physical name after the name box changed from previous to name.
    QString FollowPhysicalName(const QString &previous, const QString &name, const QString &physical) const;
    // Leaving the name box: a blank physical name gets the derived one.
    QString FillEmptyPhysicalName(const QString &name, const QString &physical) const;

    // The form into a type.  False, with the type's sizes left as they
    // were, when the length or decimals box holds no integer; badBox then
    // names the box.
    bool StoreInto(const TDictTypeForm &form, TDictType &type, QString *badBox = nullptr) const;
    QStringList ValidationLines(const TDictType &type) const;
    // The lines and "Opravdu uložit ?"; true without problems or on Yes.
    bool Validate() const;

    // OK: true when the dialog closes.  A size box that is no integer is
    // reported and keeps the dialog open.  The edited type takes the copy;
    // in mode 1 it goes to the dialog's working list, in mode 0 the model is
    // marked changed.
    bool Accept(const TDictTypeForm &form);
    // "OK+Add": applies the type and goes on with a new one (the form is
    // loaded again); false when refused.
    bool AcceptAndAdd(TDictTypeForm &form);
    // Cancel or the close box without OK: nothing is stored; true when the
    // dialog may close (asks "Zrušit provedené změny ?" when the controls
    // differ from the type, a size box that is no integer counting as a
    // difference).
    bool Cancel(const TDictTypeForm &form) const;

    bool Accepted = false;
    bool Modified = false;

private:
    void makeCopy();
    const TDataType *currentType(const TDictTypeForm &form) const;
    void applyTypeRules(TDictTypeForm &form) const;
    bool storeChecked(const TDictTypeForm &form);
    void apply();
    QString derive(const QString &name) const;

    TModel &m_model;
    TDictListSession *m_list = nullptr;
    Mode m_mode = OnItsOwn;
    TDictType *m_edited = nullptr;
    std::unique_ptr<TDictType> m_ownNew;  // a new type until it is applied
    std::unique_ptr<TDictType> m_copy;
    std::unique_ptr<TDictType> m_baseline;
    std::vector<const TDataType *> m_types;
    QHash<qint32, std::pair<qint32, qint32>> m_parked;
};
