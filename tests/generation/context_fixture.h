/*
 * Builds a complete model on definitions read from a file and evaluates expression text against
 * it. TGenModel does the building and keeps pointers to the objects tests refer to;
 * GeneratorContextTest puts a TGeneratorContext and a TContextHost on top. Run hands an expression
 * to the host, which evaluates it on a fresh TCalc, asks the context for variables and passes
 * commands to it; a command can call the host again for its argument texts. The tables must be
 * selected before an expression loops over them, which the test constructor sees to.
 */
#pragma once
// A small order-entry model bound to the test definition file, with one of
// every kind of object the generator's loops walk, and a test fixture that
// runs expressions over it through TContextHost.
//
//   CUSTOMER (CUST_ID pk, NAME, EMAIL unique; alternate key AK_EMAIL)
//     | R_CUST_ORD non-identifying: update cascade, delete restrict
//   ORDERS   (ORDER_ID pk, CUST_ID fk, AMOUNT of dictionary type MONEY;
//             index IX_ORD_CUST on CUST_ID, AMOUNT descending; trigger)
//     | R_ORD_ITEM identifying: delete cascade, by trigger
//   ITEM     (ORDER_ID pk fk, LINE_NO pk)
//   and R_INFO, an informational relation CUSTOMER -> ITEM.

#include "../document/docmodel_fixture.h"
#include "generator_host_double.h"

#include "document/ModelDefs.h"
#include "generation/compil4_stack.h"
#include "model/struct_todo.h"
#include "model/struct_users.h"

#include <gtest/gtest.h>

// Settings points at Definitions and Overrides, and Model is given Settings. Declared in this
// order, Model is destroyed first, while everything it was given still exists.
struct TGenModel
{
    tlist_sady Definitions;
    TCustomList_Sady Overrides;
    TDefaultDocumentSettings Settings;
    std::unique_ptr<TModel> Model;

    TEntity *Customer = nullptr, *Orders = nullptr, *Item = nullptr;
    TAttribute *CustId = nullptr, *Name = nullptr, *Email = nullptr;
    TAttribute *OrderId = nullptr, *OrderCust = nullptr, *Amount = nullptr;
    TAttribute *ItemOrder = nullptr, *LineNo = nullptr;
    TRelace *CustOrd = nullptr, *OrdItem = nullptr, *Info = nullptr;
    TDictType *Money = nullptr;
    TIndex *OrdIndex = nullptr;
    TAlterKey *EmailKey = nullptr;
    TTrigger *Procedure = nullptr;
    TUserRole *Reader = nullptr, *Writer = nullptr;
    TUser *Alice = nullptr, *Bob = nullptr;

    TGenModel()
    {
        // The definitions are loaded before the overrides are bound to them, and Settings is
        // filled in before the model is created and looks up its database.
        Definitions.LoadFromFile(QStringLiteral(BRINDLE_DOCUMENT_TEST_DATA "/Brindle.TS2"));
        Definitions.RefreshVariables();
        BindOverrides(Definitions, Overrides);
        Settings.DefinitionList = &Definitions;
        Settings.CustomList = &Overrides;
        Model = std::make_unique<TModel>(nullptr, &Settings);
        // 100 has to be the ID of a definition in the loaded file, and the data type numbers used
        // below, such as 2 for NAME and EMAIL, are IDs within that definition.
        Model->SetDatabaseId(100);
        TModel &m = *Model;

        Money = m.DictTypes.AddDictType(QStringLiteral("MONEY"), 3, 12, 2);
        Money->DICTNAME = QStringLiteral("d_money");
        Money->DEFAULT = QStringLiteral("0");
        Money->CHECK = QStringLiteral("%value% >= 0");

        Customer = entity("CUSTOMER");
        CustId = build::Attribute(m, *Customer, QStringLiteral("CUST_ID"), true);
        Name = build::Attribute(m, *Customer, QStringLiteral("NAME"));
        Name->DATATYPEID = 2;
        Name->LENGTH = 40;
        Name->NOTNULL = true;
        Email = build::Attribute(m, *Customer, QStringLiteral("EMAIL"));
        Email->DATATYPEID = 2;
        Email->LENGTH = 80;
        Email->UNIQUE = true;

        Orders = entity("ORDERS");
        OrderId = build::Attribute(m, *Orders, QStringLiteral("ORDER_ID"), true);
        Item = entity("ITEM");

        // A foreign key column needs both the parent's key column and the relation, so the order
        // is CUST_ID, relation, then OrderCust. AMOUNT is added after it, which gives ORDERS the
        // column order ORDER_ID, CUST_ID, AMOUNT.
        CustOrd = relation(*Customer, *Orders, "R_CUST_ORD", RelationCode::NonIdentifying);
        CustOrd->FKCONSTRAINT = QStringLiteral("fk_%parenttablename%_%childtablename%");
        CustOrd->PARENTUPDATEINTEGRITY = RelationCode::ActionCascade;
        CustOrd->PARENTDELETEINTEGRITY = RelationCode::ActionRestrict;
        OrderCust = build::ForeignKey(m, *Orders, *CustId, *CustOrd);
        Amount = build::Attribute(m, *Orders, QStringLiteral("AMOUNT"));
        Amount->DICTTYPEID = Money->ID();

        OrdItem = relation(*Orders, *Item, "R_ORD_ITEM", RelationCode::Identifying);
        OrdItem->PARENTDELETEINTEGRITY = RelationCode::ActionCascade;
        OrdItem->LDRIPARDELCASCADE = RelationCode::GenerateTrigger;
        ItemOrder = build::ForeignKey(m, *Item, *OrderId, *OrdItem);
        // In an identifying relation the parent's key is part of the child's own key, so the
        // foreign key column is marked as primary here. With LINE_NO it makes the two-column key
        // of ITEM.
        ItemOrder->SetPK(true);
        LineNo = build::Attribute(m, *Item, QStringLiteral("LINE_NO"), true);
        // No ForeignKey call follows, so this relation adds no column to ITEM.
        Info = relation(*Customer, *Item, "R_INFO", RelationCode::Informational);

        OrdIndex = build::Index(m, *Orders, {OrderCust, Amount});
        OrdIndex->SetName(QStringLiteral("IX_ORD_CUST"));
        // IndexItems is one list for the whole model, and position 1 is AMOUNT only because this
        // is the first index built: CUST_ID is 0, AMOUNT is 1. An index added earlier would shift
        // the positions.
        m.IndexItems.Item(1)->DESCENDING = true;
        EmailKey = build::AlterKey(m, *Customer, {Email});
        EmailKey->SetName(QStringLiteral("AK_EMAIL"));
        EmailKey->ALTERKEYNAME = QStringLiteral("ak_customer-email");

        // The disabled trigger stands between two enabled ones, so a loop that stops at it instead
        // of skipping it loses trg_log.
        trigger(TTrigger::tTypeTrig, "trg_audit", true);
        trigger(TTrigger::tTypeTrig, "trg_off", false);
        trigger(TTrigger::tTypeTrig, "trg_log", true);
        trigger(TTrigger::tTypeTrig, "trg_orders", true, Orders->ID())->SOURCE =
            QStringList{QStringLiteral("on %TableName% for update")};
        Procedure = trigger(TTrigger::tTypeProc, "p_total", true);
        trigger(TTrigger::tTypeProc, "p_old", false);
        trigger(TTrigger::tTypeView, "v_a", true);
        trigger(TTrigger::tTypeView, "v_b", true);

        // Type 1 has one enabled and one disabled object, and type 2 one enabled, so filters on
        // type and on ENABLED give different results.
        textObject("seq_orders", 1, true);
        textObject("misc", 2, true);
        textObject("seq_off", 1, false);

        Reader = role("r_read");
        Writer = role("r_write");
        Alice = user("alice");
        Bob = user("bob");
        // Only alice is a member of a role. bob has no role and r_write has no member, which
        // covers the empty cases.
        auto *member = m.UserRoleUsers.AddNewItem();
        member->USERID = Alice->ID();
        member->ROLEID = Reader->ID();
        // OWNERID is read together with OWNERTYPE, since roles and users are separate lists. The
        // role r_read may select from CUSTOMER; alice herself may execute p_total.
        TUserPermiss *p = build::Permission(m, TUserPermiss::otEntity, Customer->ID());
        p->OWNERID = Reader->ID();
        p->OWNERTYPE = TUserPermiss::owRole;
        p->SetSelect(true);
        p = build::Permission(m, TUserPermiss::otProcedure, Procedure->ID());
        p->OWNERID = Alice->ID();
        p->OWNERTYPE = TUserPermiss::owUser;
        p->SetExecute(true);
    }

private:
    // The name becomes the lower-case form of the table text, as in customer for CUSTOMER, so a
    // result shows which of the two an expression used.
    TEntity *entity(const char *table)
    {
        TEntity *e = build::Entity(*Model, QString::fromLatin1(table));
        e->SetName(QString::fromLatin1(table).toLower());
        return e;
    }
    TRelace *relation(const TEntity &parent, const TEntity &child, const char *name, quint8 type)
    {
        TRelace *r = build::Relation(*Model, parent, child);
        r->SetName(QString::fromLatin1(name));
        r->TYPE = type;
        return r;
    }
    // Entity 0 leaves the object unbound. The pointer is returned so that the caller can set
    // SOURCE or keep the object for its ID.
    TTrigger *trigger(quint8 kind, const char *name, bool enabled, qint32 entityId = 0)
    {
        TTrigger *t = build::Trigger(*Model, kind, entityId);
        t->SetName(QString::fromLatin1(name));
        t->ENABLED = enabled;
        return t;
    }
    void textObject(const char *name, qint32 type, bool enabled)
    {
        auto *t = Model->TextObjects.AddNewItem();
        t->SetName(QString::fromLatin1(name));
        t->TYPE = type;
        t->ENABLED = enabled;
        t->SOURCE = QStringList{QStringLiteral("text of ") + t->Name()};
    }
    TUserRole *role(const char *name)
    {
        auto *r = Model->UserRoles.AddNewItem();
        r->USERROLENAME = QString::fromLatin1(name);
        return r;
    }
    TUser *user(const char *name)
    {
        auto *u = Model->DbUsers.AddNewItem();
        u->USERNAME = QString::fromLatin1(name);
        return u;
    }
};

// Runs expressions over the model with every entity selected.
class GeneratorContextTest : public ::testing::Test
{
protected:
    // The selection order is the order in which table loops visit the entities. The lists are
    // loaded once the selection is complete.
    GeneratorContextTest()
    {
        for (TEntity *e : {M.Customer, M.Orders, M.Item})
            Context.AddSelectedEntity(e);
        Context.LoadModelLists();
    }

    QString Run(const QString &expression) { return Host.EvaluateText(expression); }

    // The error text of an expression that must fail.
    QString Failure(const QString &expression)
    {
        try {
            Host.EvaluateText(expression);
        } catch (const EBrindleError &e) {
            return e.message();
        }
        // Returned when nothing was raised, so a comparison with the expected message fails with
        // readable text. Exceptions other than EBrindleError pass through to the test.
        return QStringLiteral("(no error)");
    }

    // The order of these three matters: Context takes the model out of M, and Host keeps a
    // reference to Context.
    TGenModel M;
    TGeneratorContext Context{M.Model.get()};
    TContextHost Host{Context};
};
