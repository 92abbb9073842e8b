#pragma once
// The dictionary types dialog without its window: a working list of copies
// of the model's dictionary types, which replaces the model's list only at
// OK, and the dictionary file ".dd2" that saves the list and appends the
// types of another file.
//
// Deleting a type that attributes use asks first; the attributes become
// plain ones only at OK, so that Cancel leaves the model as it was.  After
// OK the model's types are the working copies (same IDs, new objects):
// nothing keeps a pointer to a replaced one, everyone looks types up by ID.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDictType;
class TModel;

struct TDictListRow
{
    TDictType *Type = nullptr;
    QString Name, PhysicalName, DataType;
    // The model's definition has no data type of the ID: the row says so,
    // and the type is shown rather than handed to the model unseen.
    bool UnknownDataType = false;
};

// What loading a dictionary file did.
struct TDictLoadResult
{
    int Added = 0;
    int Converted = 0;  // through the transform codes of another definition
    // Types whose data type the source definition lacks, or that no data
    // type of the model's definition matches: they take the model's
    // default data type, and their names are listed here.
    QStringList Defaulted;
};

class TDictListSession
{
public:
    // The working list is filled with copies of the model's types.
    TDictListSession(TModel &model, bool restricted, qint32 selectId = 0);
    ~TDictListSession();
    TDictListSession(const TDictListSession &) = delete;
    TDictListSession &operator=(const TDictListSession &) = delete;

    TModel &Model() const { return m_model; }
    bool Restricted() const { return m_restricted; }
    qint32 SelectId() const { return m_selectId; }
    const std::vector<std::unique_ptr<TDictType>> &Types() const { return m_types; }
    TDictType *FindById(qint32 id) const;

    // Appends a type that the type editor applied.
    void AddToList(std::unique_ptr<TDictType> type);
    // Every working type in list order.
    std::vector<TDictListRow> Rows() const;

    // Removes the type (asks when attributes use it: only Yes removes);
    // true when it was removed.  Refused in restricted mode.
    bool Delete(qint32 dictTypeId);
    // The delete warning for a used type.
    static QString DeleteWarning(const QString &typeName);

    // Names or physical names twice in the list (trimmed, any letter case).
    bool HasDuplicates() const;
    // OK: false, with "Ve slovníku jsou duplicitní názvy", on duplicates.
    // Otherwise the attributes of the deleted used types become plain
    // attributes, the model's list takes the working list, the model is
    // marked changed.
    bool Accept();
    // Cancel: true when the dialog may close (asks when Modified).
    bool Cancel() const;

    // The ".dd2" file of the working list, windows-1250, CR LF line ends.
    QByteArray FileBytes() const;
    // Writes the file whole or not at all; EFileError on failure.
    void SaveToFile(const QString &fileName) const;
    // Appends the file's types (new IDs, new GUIDs, names made unique,
    // data types converted from the file's definition).  A file that cannot
    // be read, is damaged, has no usable "SERVERID" or names a definition
    // that is not installed raises EFileError and adds nothing.
    TDictLoadResult LoadFromFile(const QString &fileName);
    TDictLoadResult LoadFromBytes(const QByteArray &bytes, const QString &fileName);

    bool Accepted = false;
    bool Modified = false;

private:
    TModel &m_model;
    bool m_restricted = false;
    qint32 m_selectId = 0;
    std::vector<std::unique_ptr<TDictType>> m_types;
    // Deleted types whose attributes are converted at OK.
    std::vector<std::unique_ptr<TDictType>> m_expand;
};
