// The definitions of the older servers generate what their servers take:
// a model with a column of every data type, a domain, keys, a foreign key
// and an index, in the script of each definition.  The InterBase ones run
// on Firebird in a database of their dialect, Paradox and OLE DB on SQLite,
// the MS SQL ones are compared with golden files (no SQL Server here).

#include "wizard_fixture.h"

#include "generate.h"

#include "wizards/wizard_common.h"

#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_types.h"

#include <QFile>

namespace {

// TYPES (k, one column of every type) and CHILD (a key to TYPES), their
// names after the prefix, so that several definitions share a database.
std::unique_ptr<TModel> EveryTypeModel(qint32 databaseId, const QString &prefix)
{
    auto m = NewWizardModel(databaseId, 8);
    const qint32 integer = m->GetDefaultDataTypeId();
    TDictType *domain = nullptr;
    // Where the definition has no domains the pointer stays null, and the CODE column further down
    // is left out with it.
    if (m->GetDomainSupp()) {
        domain = m->DictTypes.AddDictType(prefix + QStringLiteral("D_CODE"), integer, 0, 0);
        domain->DICTNAME = domain->Name();
        domain->DEFAULT = QStringLiteral("0");
    }
    // Gives a new column the default length and decimals of its type, so that types written with a
    // size get one. A type id the definition does not hold leaves both as the new attribute has
    // them.
    auto column = [&m](TEntity *e, const QString &name, qint32 type) {
        TAttribute *a = m->Attributes.AddNewItem();
        a->ENTITYID = e->ID();
        a->SetName(name);
        a->COLNAME = name;
        a->DATATYPEID = type;
        if (const TDataType *t = m->FindDataType(type)) {
            a->LENGTH = t->DEFAULTLENGTH;
            a->DECIMAL = t->DEFAULTDECIMAL;
        }
        return a;
    };
    TEntity *types = m->AddEntity();
    types->SetName(prefix + QStringLiteral("TYPES"));
    types->TABLENAME = types->Name();
    types->PKCONSTRAINT = prefix + QStringLiteral("PK_TYPES");
    TAttribute *key = column(types, QStringLiteral("K"), integer);
    key->SetPK(true);
    key->NOTNULL = true;
    // The name carries the type's id and not its place in the list: the type with id 40 becomes
    // C40, so a server error that names the column also tells the type.
    for (int i = 0; i < m->DataTypes->Count(); ++i) {
        const TDataType *t = m->DataTypes->GetType(i);
        TAttribute *a = column(types, QStringLiteral("C%1").arg(t->ID()), t->ID());
        // A computed column is its expression.
        if (t->TRANSFORMCODE == u"COMPUTED")
            a->USERDATATYPE = QStringLiteral("COMPUTED BY (K + 1)");
    }
    // The pair for the alternate key; U1 also carries the index. Both are NOT NULL because older
    // InterBase servers refuse a unique constraint on columns that may be null.
    TAttribute *u1 = column(types, QStringLiteral("U1"), integer);
    TAttribute *u2 = column(types, QStringLiteral("U2"), integer);
    u1->NOTNULL = u2->NOTNULL = true;
    TAlterKey *alternate = m->AlterKeys.AddNewItem();
    alternate->ENTITYID = types->ID();
    alternate->ALTERKEYNAME = prefix + QStringLiteral("UQ_TYPES");
    for (TAttribute *a : {u1, u2}) {
        // Each item refers to its key and its column by ID, so the key and both columns have to
        // exist before this loop.
        TAlterKeyItem *item = m->AlterKeyItems.AddNewItem();
        item->ALTERKEYID = alternate->ID();
        item->ATTRIBUTEID = a->ID();
    }
    if (domain) {
        // Type 0 means no type of its own: the column gets it from the domain set on the next
        // line.
        TAttribute *coded = column(types, QStringLiteral("CODE"), 0);
        coded->DICTTYPEID = domain->ID();
    }
    TIndex *index = m->Indexes.AddNewItem();
    index->ENTITYID = types->ID();
    index->SetName(prefix + QStringLiteral("IX_TYPES"));
    index->STAND = true;
    TIndex_item *item = m->IndexItems.AddNewItem();
    item->INDEXID = index->ID();
    item->ATTRIBUTEID = u1->ID();

    TEntity *child = m->AddEntity();
    child->SetName(prefix + QStringLiteral("CHILD"));
    child->TABLENAME = child->Name();
    child->PKCONSTRAINT = prefix + QStringLiteral("PK_CHILD");
    TAttribute *id = column(child, QStringLiteral("ID"), integer);
    id->SetPK(true);
    id->NOTNULL = true;
    // Type 1 is a relation whose foreign column stays outside the child's primary key: CHILD is
    // identified by its own ID, and K only points at TYPES.
    TRelace *r = m->Relations.AddRelation(types->ID(), child->ID());
    r->TYPE = 1;
    r->FKCONSTRAINT = prefix + QStringLiteral("FK_CHILD");
    TAttribute *ref = column(child, QStringLiteral("K"), integer);
    // Ties the column to the parent's key column, the relation and the parent table, so the
    // relation must be added before it.
    ref->SetFkSource(key->ID(), r->ID(), types->ID());
    // Comes last, when all tables, columns and the relation are in the model.
    m->RebuildEntityLinks();
    return m;
}

QString Script(qint32 databaseId, const QString &prefix)
{
    auto m = EveryTypeModel(databaseId, prefix);
    return GenerateScript(*m, TGenerateOptions{false});
}

// Splits a script for comparison and drops the blank lines at its end, so "a\n\n" and "a" are
// equal. Blank lines inside the text and spaces at line ends still count.
QStringList Lines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST_F(WizardTest, InterbaseDefinitionsRunInADatabaseOfTheirDialect)
{
    TScratchDatabase dialect1(TServerKind::Firebird);
    ASSERT_TRUE(dialect1.IsReady()) << dialect1.Error().toStdString();
    QString error;
    ASSERT_TRUE(MakeDialect1(dialect1, error)) << error.toStdString();
    // The prefixes keep the tables, constraints and domains of the three definitions apart in the
    // one database.
    const QString older = Script(10, QStringLiteral("A_")) + u'\n' + Script(80, QStringLiteral("B_")) + u'\n' +
                          Script(130, QStringLiteral("C_"));
    const TSqlResult d1 = RunDialect1(dialect1, older);
    EXPECT_TRUE(d1.Ok) << d1.Error.toStdString() << "\n" << older.toStdString();

    TScratchDatabase dialect3(TServerKind::Firebird);
    ASSERT_TRUE(dialect3.IsReady()) << dialect3.Error().toStdString();
    const QString newer = Script(120, QStringLiteral("D_"));
    // The count is the last statement, after a COMMIT, so its result is the last row whatever the
    // script printed before it.
    const TSqlResult d3 = dialect3.Run(newer + QStringLiteral("\nCOMMIT;\nSELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'D_TYPES';"));
    ASSERT_TRUE(d3.Ok) << d3.Error.toStdString() << "\n" << newer.toStdString();
    // Every type a column, the key, the two unique columns and the domain's.
    const int types = ShippedSettings().Definitions()->GetById(120)->DataTypes.Count();
    // Without rows value() gives an empty string, so the comparison fails instead of reading out
    // of range. The 4 are K, U1, U2 and CODE; the computed column is among the types.
    EXPECT_EQ(d3.Rows.value(d3.Rows.size() - 1), QString::number(types + 4));
}

// SQLite accepts almost any type name, so this proves the syntax of the scripts and not that the
// types are right for their servers.
TEST_F(WizardTest, ParadoxAndOleDbDefinitionsRunOnSqlite)
{
    TScratchDatabase db(TServerKind::SQLite);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    const QString script = Script(1, QStringLiteral("P_")) + u'\n' + Script(180, QStringLiteral("O_"));
    const TSqlResult made = db.Run(script + QStringLiteral("\nSELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;"));
    ASSERT_TRUE(made.Ok) << made.Error.toStdString() << "\n" << script.toStdString();
    EXPECT_EQ(made.Rows, (QStringList{QStringLiteral("O_CHILD"), QStringLiteral("O_TYPES"), QStringLiteral("P_CHILD"),
                                      QStringLiteral("P_TYPES")}));
}

TEST_F(WizardTest, MssqlDefinitionsWriteTheirGoldenScripts)
{
    // No prefix is needed here, as each script is only compared as text and never shares a
    // database with another.
    for (qint32 id : {170, 60, 160}) {
        SCOPED_TRACE(id);
        QFile golden(QStringLiteral(BRINDLE_TEST_DATA "/mssql%1_types.sql").arg(id));
        // A missing golden file ends the whole test, so the ids after it are not compared.
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
        EXPECT_EQ(Lines(Script(id, QString())), Lines(QString::fromUtf8(golden.readAll())));
    }
}
