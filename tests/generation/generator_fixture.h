#pragma once
// A model bound to a definition, with a template list at each of the six
// levels: the system file's shared templates (0), the user file's (1), the
// definition's (2), the user's override of it (3), the model's own (4) and
// the model's templates bound to one entity (5).

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "document/template_trust.h"
#include "generation/generator.h"
#include "model/errors.h"
#include "model/struct_entity.h"
#include "model/struct_templates.h"
#include "qt_gtest_print.h"

#include <QString>
#include <QStringList>
#include <memory>

class TGenFixture
{
public:
    static constexpr qint32 DefId = 7;

    tlist_sady Definitions;
    TCustomList_Sady Overrides;
    TDefaultDocumentSettings Settings;
    TListModels OpenModels;
    TModelDef *Def = nullptr;
    TCustomModelDef *Override = nullptr;
    std::unique_ptr<TModel> Model;

    TGenFixture()
    {
        Settings.DefinitionList = &Definitions;
        Settings.CustomList = &Overrides;
        Def = static_cast<TModelDef *>(Definitions.AddNew());
        Def->SetID(DefId);
        Def->SetName(QStringLiteral("TestSQL"));
        Def->DelimCharactersParser = QStringLiteral("'");
        Override = static_cast<TCustomModelDef *>(Overrides.AddNew());
        Override->SetID(DefId);
        Override->SetName(Def->Name());
        Model = std::make_unique<TModel>(&OpenModels, &Settings);
        Model->SetDatabaseId(DefId);
        // Each test starts a session of its own.
        ForgetTemplateConsents();
    }

    // The template list of a level (5 and 4 share the model's list).
    TTemplateList &ListOf(int level)
    {
        switch (level) {
        case 0: return Definitions.Templates;
        case 1: return Overrides.Templates;
        case 2: return Def->Templates;
        case 3: return Override->Templates;
        default: return Model->Templates;
        }
    }

    // An enabled template of the template language; entityId binds a
    // level-5 template to its entity.
    TTemplate *Add(int level, const QString &name, const QStringList &lines, qint32 entityId = 0)
    {
        auto *t = static_cast<TTemplate *>(ListOf(level).AddNew());
        t->SetName(name);
        t->Level = static_cast<quint8>(level);
        t->IdParent = entityId;
        t->Value = lines;
        return t;
    }

    TEntity *AddTable(const QString &table)
    {
        TEntity *e = Model->AddEntity();
        e->TABLENAME = table;
        return e;
    }
};

// The message of whatever the call raised; "" when it raised nothing.
template <typename F>
QString ErrorOf(F &&call)
{
    try {
        call();
    } catch (const EBrindleError &e) {
        return e.message();
    }
    return QString();
}
