#pragma once
// The DDL preview of an entity or relation that is being edited.  The
// generator works on whole models and the edited object must reach it with
// the changes not yet confirmed, while the model itself must not change: so
// the preview builds a small private model with copies of just what the
// templates need (the model's variables, the dictionary types and the
// edited object with its parts), evaluates "template(PreviewTable)" or
// "template(PreviewRelation)" over it and throws it away.

#include "document/modelparts.h"

#include <QString>
#include <memory>

class TEntity;
class TGenerator;
class TModel;
class TNewList;
class TRelace;

class TDDLPreviewHelper
{
public:
    explicit TDDLPreviewHelper(TModel &source);
    virtual ~TDDLPreviewHelper();
    TDDLPreviewHelper(const TDDLPreviewHelper &) = delete;
    TDDLPreviewHelper &operator=(const TDDLPreviewHelper &) = delete;

    // The private model, bound to the source's definition, with the copies.
    virtual void BuildPreviewModel();
    TModel *GetModel() const { return m_model.get(); }
    TModel &Source() const { return m_source; }

    // Every generation switch on, except the three the source model decides.
    static void EnableAllOptions(TGenerator &generator);
    // The source model's primary-key and foreign-key constraint switches and
    // its dictionary types as domains.
    void CopyGeneratorSettings(TGenerator &generator) const;
    virtual void ConfigureGenerator(TGenerator &) {}

protected:
    void CreatePreviewModel();
    virtual void CopyObjects();

    TModel &m_source;
    TListModels m_models;  // the preview model never joins the open models
    std::unique_ptr<TModel> m_model;
};

class TDDLPreviewEntityHelper : public TDDLPreviewHelper
{
public:
    using TDDLPreviewHelper::TDDLPreviewHelper;
    // The editor's working entity and lists (the editor keeps them).
    void SetWorkingObjects(const TEntity &entity, const TNewList &attributes, const TNewList &indexes,
                           const TNewList &indexItems, const TNewList &alterKeys, const TNewList &alterKeyItems);
    void BuildPreviewModel() override;
    TEntity *GetEntity() const { return m_entity; }

private:
    const TEntity *m_working = nullptr;
    const TNewList *m_lists[5] = {};
    TEntity *m_entity = nullptr;
};

class TDDLPreviewRelationHelper : public TDDLPreviewHelper
{
public:
    using TDDLPreviewHelper::TDDLPreviewHelper;
    void SetWorkingRelation(const TRelace &relation) { m_working = &relation; }
    void ConfigureGenerator(TGenerator &generator) override;

protected:
    void CopyObjects() override;

private:
    const TRelace *m_working = nullptr;
};

// Every object of the model gets the variables the user editors define
// for its kind with their defaults, unless it has the variable already.
void ApplyUserVariableDefaults(TModel &model);

// Runs of blank lines after the first two lines cut to at most max.
QString LimitBlankLines(const QString &text, int max);

// The DDL of the entity as the editor has it: the text, or the message of
// the error that stopped the generation (failed set then).
struct TDdlPreviewResult
{
    QString Text;
    bool Failed = false;
};
TDdlPreviewResult PreviewEntityDdl(TModel &source, const TEntity &entity, const TNewList &attributes,
                                   const TNewList &indexes, const TNewList &indexItems, const TNewList &alterKeys,
                                   const TNewList &alterKeyItems);
TDdlPreviewResult PreviewRelationDdl(TModel &source, const TRelace &relation);
