#pragma once
// Layout files (".la2"): the positions and colours of a model's entities in
// the main view and in every other submodel, kept apart from the model so
// that an arrangement can be stored and put back, also onto another model
// whose entities have the same table names.
//
// The file is one tag or element per line, CR LF, windows-1250, without a
// declaration.  Loading checks the whole file against the model before it
// changes anything: a file that cannot be read, has no "LAYOUT", or would
// give an entity an empty name or one that another entity has changes
// nothing and says why.

#include <QString>
#include <QStringList>

#include <vector>

class TEntity;
class TList_entity;
class TModel;

struct TLayoutEnt
{
    QString Name;
    QString TableName;
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Color = 16777215;
};

struct TLayoutSubmodel
{
    QString Name;
    std::vector<TLayoutEnt> Entities;
    qint32 Zoom = 100;
};

class TLayOut
{
public:
    explicit TLayOut(TModel &model) : m_model(model) {}

    // Reads the file, checks it against the model and applies it whole; the
    // model is marked changed.
    // EFileError (nothing applied) when the file cannot be read, is not a
    // layout or does not fit the model; the message lists every problem.
    void LoadFromFile(const QString &fileName);
    // Writes the model's layout, replacing the file only when all of it was
    // written; EFileError otherwise.
    void SaveToFile(const QString &fileName) const;

    // The file's lines, without line ends.
    QStringList WriteLayout() const;
    // Parses the text into the records (EXmlParserError on malformed text,
    // EFileError without "LAYOUT").
    void ReadLayout(const QString &text);
    // What applying the records would break: an empty entity name or one
    // that another entity would share.  Empty when the records fit.
    QStringList CheckAgainstModel() const;
    // Puts the records into the model.  The caller marks the model changed.
    void ApplyToModel();

    // The first entity whose table name is the text, trimmed and without
    // letter case; nullptr when none.
    static TEntity *FindEntityByTableName(const TList_entity &entities, const QString &tableName);

    std::vector<TLayoutEnt> Entities;
    std::vector<TLayoutSubmodel> Submodels;

private:
    TModel &m_model;
};
