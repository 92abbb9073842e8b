/*
 * Builds a small model in the inherited Model, then loads a second TModel, Old, from Model's XML
 * bytes. From then on the two sides share no objects, only the definition, Settings and OpenModels
 * of TGenFixture, so a change to one leaves the other as it was. A test finds the object to change
 * with Named or Attr, runs the comparison, and passes the result to Summary, which flattens it to
 * lines that can be matched against an expected list. The definition's types must exist before the
 * model that refers to them by number, and the model must be complete before it is copied.
 */
#pragma once
// Two versions of one small model for the comparison tests: the old one is
// built here, the new one is its copy through the XML file form (so every
// object keeps its GUID, as a saved version does), and each test changes
// either side with the model's own fields.
//
//   dictionary type Money (NUMERIC(10,2), default 0)
//   Customer (customer): id INTEGER pk, name VARCHAR(40) not null, amount Money
//       index ix_name (name), alternate key ak_name (name)
//   Orders (orders): id INTEGER pk, Customer's id through relation fk_cust
//   trigger trg (source names it by its macro), procedure proc, view v_orders
//   one text object of type 1

#include "generator_fixture.h"

#include "generation/compare_engine.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"

class TCompareFixture : public TGenFixture
{
public:
    TDataType *Integer = nullptr, *Varchar = nullptr, *Numeric = nullptr;
    // Null until the end of the constructor. As a member of the derived class it is destroyed
    // before the OpenModels and Settings of the base, whose addresses it was given.
    std::unique_ptr<TModel> Old;  // built; Model (the fixture's) becomes the new side

    TCompareFixture()
    {
        // Build refers to these types by bare number: 1 for the id columns, 2 for name, 3 for
        // Money. Changing an id here means changing it there too. VARCHAR takes a length only,
        // NUMERIC a length and decimals.
        Integer = AddType(1, QStringLiteral("INTEGER"), false, false);
        Varchar = AddType(2, QStringLiteral("VARCHAR"), true, false);
        Numeric = AddType(3, QStringLiteral("NUMERIC"), true, true);
        auto *textType = static_cast<TTextObjectType *>(Def->TextObjectTypes.AddNew());
        textType->TEXTOBJECTTYPE = 1;
        Model->SetDatabaseId(DefId);
        Build(*Model);
        // Old gets what the XML holds at this moment; anything added to Model later exists on one
        // side only and shows up as a difference.
        Old = std::make_unique<TModel>(&OpenModels, &Settings);
        Old->LoadFromXmlDocument(Model->XmlDocumentBytes());
    }

    TDataType *AddType(qint32 id, const QString &name, bool length, bool decimal)
    {
        auto *t = static_cast<TDataType *>(Def->DataTypes.AddNew());
        t->SetID(id);
        t->SetName(name);
        t->PHNAME = name;
        t->LLENGTH = length;
        t->LDECIMAL = decimal;
        return t;
    }

    // The column belongs to its table only through ENTITYID, so the entity must already have its
    // ID. Name and COLNAME start out equal; Attr searches by COLNAME, so a test that changes only
    // the name can still find the column.
    static TAttribute *Column(TModel &m, TEntity &e, const QString &name, qint32 type, qint32 length = 0)
    {
        auto *a = m.Attributes.AddNewItem();
        a->ENTITYID = e.ID();
        a->SetName(name);
        a->COLNAME = name;
        a->DATATYPEID = type;
        a->LENGTH = length;
        return a;
    }

    // Objects refer to each other by ID, so each is created after those it points to: Money before
    // the amount column, columns before the index and key items, both tables before the relation.
    void Build(TModel &m)
    {
        // The GUID is random, so it differs from one fixture to the next and no expected value can
        // contain it.
        m.ModelGuid = QUuid::createUuid();
        auto *money = m.DictTypes.AddNewItem();
        money->SetName(QStringLiteral("Money"));
        money->DICTNAME = QStringLiteral("money_t");
        money->DATATYPEID = 3;
        money->LENGTH = 10;
        money->DECIMAL = 2;
        money->DEFAULT = QStringLiteral("0");

        TEntity *customer = m.AddEntity();
        customer->SetName(QStringLiteral("Customer"));
        customer->TABLENAME = QStringLiteral("customer");
        TAttribute *id = Column(m, *customer, QStringLiteral("id"), 1);
        id->SetPK(true);
        id->NOTNULL = true;
        TAttribute *name = Column(m, *customer, QStringLiteral("name"), 2, 40);
        name->NOTNULL = true;
        // Type 0 means the column names no data type itself; DICTTYPEID leads to Money, and from
        // there to NUMERIC(10,2).
        TAttribute *amount = Column(m, *customer, QStringLiteral("amount"), 0);
        amount->DICTTYPEID = money->ID();

        auto *index = m.Indexes.AddNewItem();
        index->ENTITYID = customer->ID();
        index->SetName(QStringLiteral("ix_name"));
        index->STAND = true;
        auto *item = m.IndexItems.AddNewItem();
        item->INDEXID = index->ID();
        item->ATTRIBUTEID = name->ID();
        item->SetName(QStringLiteral("name"));

        auto *key = m.AlterKeys.AddNewItem();
        key->ENTITYID = customer->ID();
        key->SetName(QStringLiteral("ak_name"));
        key->ALTERKEYNAME = QStringLiteral("ak_name");
        auto *keyItem = m.AlterKeyItems.AddNewItem();
        keyItem->ALTERKEYID = key->ID();
        keyItem->ATTRIBUTEID = name->ID();

        TEntity *orders = m.AddEntity();
        orders->SetName(QStringLiteral("Orders"));
        orders->TABLENAME = QStringLiteral("orders");
        TAttribute *orderId = Column(m, *orders, QStringLiteral("id"), 1);
        orderId->SetPK(true);
        orderId->NOTNULL = true;
        // There is no Column call for the reference to Customer in Orders; that column comes with
        // the relation.
        TRelace *r = m.AddRelation(customer->ID(), orders->ID(), RelationCode::NonIdentifying);
        r->SetName(QStringLiteral("fk_cust"));
        r->FKCONSTRAINT = QStringLiteral("fk_cust");

        const std::pair<quint8, const char *> code[] = {
            {TTrigger::tTypeTrig, "trg"}, {TTrigger::tTypeProc, "proc"}, {TTrigger::tTypeView, "v_orders"}};
        for (const auto &[kind, objectName] : code) {
            auto *t = m.Triggers.AddNewItem();
            t->TYPE = kind;
            // Only the trigger is tied to a table; the procedure and the view carry entity 0.
            t->ENTITYID = kind == TTrigger::tTypeTrig ? customer->ID() : 0;
            t->SetName(QString::fromLatin1(objectName));
            // The trigger's source holds the macro, so renaming the trigger leaves this text
            // unchanged. The other two spell their name out, as in "CREATE ... proc", so renaming
            // them alone leaves the old name in the source.
            t->SOURCE = {kind == TTrigger::tTypeTrig ? QStringLiteral("CREATE TRIGGER %TRIGGERNAME% ...")
                                                     : QStringLiteral("CREATE ... %1").arg(QString::fromLatin1(objectName))};
        }
        auto *text = m.TextObjects.AddNewItem();
        text->SetName(QStringLiteral("before"));
        text->TYPE = 1;
        text->SOURCE = {QStringLiteral("SET x = 1;")};
    }

    // Every changed change as "<kind> <name> <change type>"; the children of
    // a modified entity follow it, indented.
    static QStringList Summary(const TProjZmeny &z)
    {
        QStringList out;
        auto list = [&out](const char *kind, const TCompareList &l, const QString &indent = QString()) {
            for (const auto &c : l)
                if (c->IsChanged())
                    out << indent + QString::fromLatin1(kind) + u' ' + c->GetName() + u' '
                               + QString::number(c->GetChangeType());
        };
        list("D", z.DictTypes);
        // Entities need their own loop because they have children. Those are listed for ctModified
        // alone; a table with another change type gives just its E line, without its columns,
        // indexes or keys.
        for (const auto &c : z.Entities) {
            if (!c->IsChanged())
                continue;
            out << QStringLiteral("E %1 %2").arg(c->GetName()).arg(c->GetChangeType());
            if (c->GetChangeType() != ctModified)
                continue;
            const auto &e = static_cast<const TProjZmenaEntita &>(*c);
            list("A", e.Attributes, QStringLiteral("  "));
            list("I", e.Indexes, QStringLiteral("  "));
            list("K", e.AlterKeys, QStringLiteral("  "));
        }
        // The groups come out in the fixed order D, E, T, P, V, X, R, and an expected list has to
        // follow it.
        list("T", z.Triggers);
        list("P", z.Procedures);
        list("V", z.Views);
        list("X", z.TextObjects);
        list("R", z.Relations);
        return out;
    }

    // Returns the first item with exactly this name. A missing name throws, so a mistyped one
    // stops the test here instead of passing on a null pointer.
    template <class T> static T *Named(TTypedList<T> &list, const QString &name)
    {
        for (T *item : list)
            if (item->Name() == name)
                return item;
        throw std::runtime_error("no object " + name.toStdString());
    }
    // The entity is given by its Name ("Customer", not the table name "customer"), the column by
    // COLNAME. Both tables have a column id, so the match on ENTITYID is what keeps them apart.
    static TAttribute *Attr(TModel &m, const QString &entity, const QString &column)
    {
        const qint32 entityId = Named(m.Entities, entity)->ID();
        for (TAttribute *a : m.Attributes)
            if (a->ENTITYID == entityId && a->COLNAME == column)
                return a;
        throw std::runtime_error("no column " + column.toStdString());
    }
};
