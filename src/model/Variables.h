#pragma once
// User variables: named values that user editors, templates and scripts
// read and write on the model and on every model object.
//
// A TListVars keeps them in two forms: text lines "name value", which the
// files store, and typed TVariable objects, which the program works with.
// While the list is not loaded the lines are the current state; the first
// access of any kind (lookup, count, read, write) reads them into the
// objects, and from then on the objects are the current state until the
// lines are asked for again (GetLines writes the objects back).  So the two
// forms always agree: no lookup sees objects older than the lines and no
// save writes lines older than the objects.

#include "model/lists2.h"
#include "model/variant.h"

#include <QString>
#include <QStringList>

class TListVars;

class TVariable : public TObject
{
public:
    enum Types : quint8 { vtString = 0, vtBoolean = 1, vtInteger = 2 };

    explicit TVariable(TListVars *owner);
    QString ClassName() const override { return QStringLiteral("TVariable"); }

    qint32 ID = 0;
    quint8 VarType = vtString;
    QString Value;
    QString Name;
    TListVars *Owner = nullptr;

    // Raises "Promenna %s neni numeric" when the value is no integer.
    qint32 AsInteger() const;
    const QString &AsString() const { return Value; }
    // False when the value is no integer.
    bool AsBoolean() const;

    void SetString(const QString &text);
    void SetBoolean(bool flag);  // "-1" / "0"
    void SetInteger(qint32 number);

    // "name value".
    QString ToLine() const;
    // Name before the first blank of the trimmed line, value the trimmed rest.
    static void SplitLine(const QString &line, QString &name, QString &value);

    virtual void Assign(const TVariable &other);
};

class TListVars : public TNewList
{
public:
    TListVars() = default;
    ~TListVars() override;

    void Clear() override;

    TVariable *Variable(int index) const { return static_cast<TVariable *>(GetItem(index)); }

    int NextId();

    // Lookups by name, trimmed and without letter case.  Each reads the lines
    // first when they are the current state.
    int IndexOfName(const QString &name);
    bool HasVariable(const QString &name) { return IndexOfName(name) >= 0; }
    TVariable *FindVariable(const QString &name);
    // Number of variables, after reading the lines.
    int CountVariables();

    bool IsLoaded() const { return m_loaded; }
    void EnsureLoaded();

    // An existing variable keeps its type and takes the value text; a new
    // one of the setter's type is appended.
    void SetString(const QString &name, const QString &value);
    void SetBoolean(const QString &name, bool value);
    void SetInteger(const QString &name, qint32 value);
    // Append without looking for the name.
    TVariable *AddString(const QString &name, const QString &value);
    TVariable *AddBoolean(const QString &name, bool value);
    TVariable *AddInteger(const QString &name, qint32 value);

    QString GetString(const QString &name);
    bool GetBoolean(const QString &name);
    qint32 GetInteger(const QString &name);  // raises when the value is no integer
    bool TryGetString(const QString &name, QString &value);
    bool TryGetBoolean(const QString &name, bool &value);
    bool TryGetInteger(const QString &name, qint32 &value);
    // The value by type; unchanged when the variable is absent.
    void GetVariant(const QString &name, TVariant &value);

    // Reads the lines into the objects when they are the current state.
    // Variables whose names the lines miss stay as they are.
    void LoadFromLines();
    // Writes the objects into the list's own lines when they are the current
    // state; the objects stay with their types.
    void SaveToLines();

    // The lines as the files store them, always current.
    const QStringList &GetLines() const;
    // New lines from a file or a copy: they become the current state and
    // reach the objects at the next access.
    void SetLines(const QStringList &lines);

    // Takes the other list's current lines; types are not carried over.
    virtual void Assign(const TListVars &other);

    // Scripts: dispatch ID 3003 + index of the variable, or -1.
    int GetVariableId(const QString &name);
    // Script access to the variable of the dispatch ID.  Returns S_OK or
    // DISP_E_MEMBERNOTFOUND; errors raise BRAO_Exception.
    qint32 InvokeVariable(int dispId, quint16 flags, const TVariantList &args, TVariant *result);

private:
    TVariable *append(const QString &name, quint8 type, const QString &value);

    qint32 m_nextId = 0;
    mutable bool m_loaded = false;
    mutable QStringList m_lines;
};
