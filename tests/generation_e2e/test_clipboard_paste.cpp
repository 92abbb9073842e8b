// Entities with their keys, indexes and relations copied from the
// PostgreSQL example through the model clipboard and pasted into an empty
// model bound to the SQLite definition: the pasted model generates with the
// shipped templates, its script runs on SQLite and the catalog holds it.
#include "qt_gtest_print.h"

#include "e2e_helpers.h"

#include "document/clipboard.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_types.h"

namespace {

TEST(ClipboardPaste, PostgreSqlEntitiesPastedIntoASqliteModelRunOnSqlite)
{
    auto source = BuildErExample(TExampleServer::PostgreSQL, &Env().Models, &Env().Settings);
    auto target = std::make_unique<TModel>(&Env().Models, &Env().Settings);
    target->SetDatabaseId(ExampleDefinitionId(TExampleServer::SQLite));
    target->ApplyDefinitionRiDefaults();
    TModel &m = *target;
    m.LTABLESGENER = m.LPKGENER = m.LINDEXESGENER = true;
    m.LDRIGENER = m.GetDRISupp();

    TSchranka clip;
    clip.BeginCopy(*source);
    for (const TEntity *e : source->Entities)
        clip.CopyObject(*e);
    clip.CopyRelations();
    ASSERT_GT(clip.Relations.Count(), 0);
    ASSERT_GT(clip.Indexes.Count(), 0);

    // The user chose a type of their own for the source's first type with a
    // length: one that the transform codes would not have picked.
    const TDataType *chosenFrom = nullptr;
    for (const TAttribute *a : clip.Attributes) {
        const auto *t = static_cast<const TDataType *>(source->DataTypes->FindById(a->DATATYPEID));
        if (a->DICTTYPEID == 0 && t && t->LLENGTH) {
            chosenFrom = t;
            break;
        }
    }
    ASSERT_NE(chosenFrom, nullptr);
    const TDataType *byCodes = m.DataTypes->FindByTransformCodes(chosenFrom->TRANSFORMTO);
    const TDataType *chosenTo = nullptr;
    for (int i = 0; i < m.DataTypes->Count() && !chosenTo; ++i) {
        const TDataType *t = m.DataTypes->GetType(i);
        if (t != byCodes && t->LLENGTH)
            chosenTo = t;
    }
    ASSERT_NE(chosenTo, nullptr);
    TPrevodSadyMapGlobal &maps = Env().Store.Overrides.ConversionMaps;
    const TPrevodSadyMapGlobal savedMaps = maps;
    maps.Clear();
    maps.ReadLines(QStringList{
        QStringLiteral("<LIST><DTMUI><NAME>paste</NAME><ID>1</ID><IDFROM>%1</IDFROM><IDTO>%2</IDTO><DATATYPES>")
            .arg(source->DATABASEID)
            .arg(m.DATABASEID),
        QStringLiteral("<DATATYPE><ID>1</ID><IDFROMDATATYPE>%1</IDFROMDATATYPE><IDTODATATYPE>%2</IDTODATATYPE>"
                       "<LENGTH>-1</LENGTH><DECIMAL>-1</DECIMAL></DATATYPE>")
            .arg(chosenFrom->ID())
            .arg(chosenTo->ID()),
        QStringLiteral("</DATATYPES></DTMUI></LIST>")});
    clip.PasteToModel(m, true);
    maps = savedMaps;
    for (int i = 0; i < clip.Attributes.Count(); ++i)
        if (clip.Attributes.Item(i)->DICTTYPEID == 0 && clip.Attributes.Item(i)->DATATYPEID == chosenFrom->ID()) {
            EXPECT_EQ(clip.PastedAttributes.Item(i)->DATATYPEID, chosenTo->ID()) << "the user's choice decides";
        }
    clip.AddPastedObjects(m);
    EXPECT_TRUE(m.Changed);
    ASSERT_EQ(m.Entities.Count(), source->Entities.Count());
    EXPECT_EQ(m.Relations.Count(), source->Relations.Count());
    // Every column has a type of the SQLite definition.
    for (const TAttribute *a : m.Attributes)
        EXPECT_NE(m.GetDataType(a->DATATYPEID, a->DICTTYPEID), nullptr) << a->Name().toStdString();

    // Index expressions and filters are the source server's SQL.
    for (int i = m.Indexes.Count() - 1; i >= 0; --i) {
        TIndex *index = m.Indexes.Item(i);
        index->FILTER.clear();
        if (!index->EXPRESSION.isEmpty())
            m.Indexes.DeleteItem(i);
    }
    TScratchDatabase db(TServerKind::SQLite);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    const QString script = GenerateOrFail(m, {.Drops = false});
    ASSERT_FALSE(script.isEmpty());
    const TSqlResult run = db.Run(script);
    ASSERT_TRUE(run.Ok) << run.Error.toStdString() << "\n" << script.toStdString();
    ExpectCatalogMatches(m, db);
}

} // namespace
