#pragma once
// The Paradox wizard without its window: the directories to search, the
// table files ("*.db", any letter case) found in them with their marks,
// and the run that makes a model of the marked tables.  Each table file
// becomes an entity with its fields as attributes and its key fields as
// the primary key, read with pxlib.
//
// pxlib reads neither the secondary indexes (.Xnn/.Ynn files) nor the
// validity checks of the .VAL file where Paradox keeps the required
// flags: the model gets no further indexes and every column may be null.

#include <QString>
#include <QStringList>

#include <vector>

class TEntity;
class TModel;

// One table file found.
struct TSoubor
{
    QString FileName;   // with its extension, as found
    QString Directory;  // as listed, always ending with "/"
    bool Selected = true;
    QString FullPath() const { return Directory + FileName; }
};

// One field of a Paradox table: its name, the pxlib type code, its width
// in the record and its decimals.
struct TParadoxField
{
    QString Name;
    int Type = 0;
    int Length = 0;
    int Decimals = 0;
};

struct TParadoxTable
{
    std::vector<TParadoxField> Fields;
    int KeyFields = 0;  // the first fields of a keyed table form its key
};

// Reads the field definitions of a table file; raises EBrindleError with
// pxlib's message when the file is no Paradox table.
TParadoxTable ReadParadoxTable(const QString &path);

// The data type of a field in the Paradox definition (database id 1).
struct TParadoxType
{
    qint32 Id = 0;
    qint32 Length = 0;
    qint32 Decimal = 0;
};
TParadoxType ParadoxFieldType(const TParadoxField &field);

class TRevParadox
{
public:
    QStringList Paths;  // the lines of the directory list
    bool LoadIndexes = true;            // kept for the form; pxlib reads no secondary indexes
    bool CloseAfterRun = false;
    bool DirectoriesToStorage = true;

    const std::vector<TSoubor> &Files() const { return m_files; }
    void SetSelected(int index, bool selected) { m_files[size_t(index)].Selected = selected; }

    // Searches the directories again; a file found before keeps its mark,
    // a new one is marked.  A directory listed twice (under any spelling of
    // its path) is searched once.
    void Synchronize();

    // A new model of the marked tables, handed to the program and returned.
    // A failure frees the model and goes on to the caller.
    TModel *Run();
    // The tables into a model bound to the Paradox definition.
    void ReadTables(TModel &model);

private:
    std::vector<TSoubor> m_files;
};
