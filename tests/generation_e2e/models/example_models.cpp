/*
 * Builds sample models in memory, object by object, for a chosen database server: an order-entry
 * schema, a data flow diagram, a large stress schema and a small one with quote characters in its
 * names. Each build starts with NewModel, which ties the model to its server definition, because
 * data types are looked up through that definition. Entities and their key columns come next, then
 * relations, whose migrated key columns are fetched and adjusted afterwards. The schema builders
 * then turn on what the server supports, and each builder ends by clearing the modified flag. A
 * missing data type, a refused relation or a key that did not migrate ends the build with an
 * exception.
 */
#include "example_models.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "model/structDFD.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "model/struct_users.h"

#include <stdexcept>

namespace {

// What differs between the servers in the hand-written SQL of a model:
// triggers, procedures, views and text objects are the author's own code.
struct TDialect
{
    QChar Open, Close;  // identifier delimiters
    // DialectOf fills these flags by position, so a new one belongs at the end, where rows that do
    // not mention it keep false. One put in the middle would shift the later values of each row.
    bool Domains = false;
    bool Procedures = false;
    bool Roles = false;
    bool ExpressionIndex = false;
    bool FilteredIndex = false;
    bool DescendingItems = false;
    // Tables referring to themselves may have their actions by trigger: a
    // MariaDB trigger cannot change the table its statement changes.
    bool SelfTrigger = false;

    // The name goes between the delimiters as it is. A delimiter inside it is not doubled, so this
    // is for plain names such as order or status.
    QString Q(const QString &name) const { return Open + name + Close; }
};

// Describes what the hand-written part of a model may use on each server. The builders read these
// flags instead of asking the definition, so both have to agree on what a server can do.
TDialect DialectOf(TExampleServer server)
{
    TDialect d;
    switch (server) {
    case TExampleServer::PostgreSQL:
        d = {u'"', u'"', true, true, true, true, true, true, true};
        break;
    case TExampleServer::MariaDB:
        // Read by position: no domains, then procedures and roles, neither expression nor filtered
        // indexes, then descending items, and no triggers on a table that refers to itself.
        d = {u'`', u'`', false, true, true, false, false, true, false};
        break;
    case TExampleServer::Firebird:
        // The two false values are filtered indexes and descending items, so the date index of the
        // example is plain ascending here.
        d = {u'"', u'"', true, true, true, true, false, false, true};
        break;
    case TExampleServer::SQLite:
        d = {u'"', u'"', false, false, false, true, true, true, true};
        break;
    }
    return d;
}

// Short forms for adding objects to one model and linking them by ID. It keeps a reference, so the
// model must outlive it, and the pointers it hands out are never freed here. Defaults set by a
// method, such as NOTNULL, are meant to be changed by the caller through the returned pointer.
class TBuilder
{
public:
    TBuilder(TModel &model) : m(model) {}

    // The code is looked up among the types of the model's own server, so the same "VARCHAR" can
    // lead to a different ID on each. A model without a type list and an unknown code both end in
    // the exception, never in a column without a type.
    TDataType &Type(const char *code) const
    {
        TDataType *t = m.DataTypes ? m.DataTypes->FindByTransformCode(QString::fromLatin1(code)) : nullptr;
        if (!t)
            throw std::runtime_error(std::string("no data type ") + code);
        return *t;
    }

    TEntity *Entity(const QString &name, const QString &table, const QString &description, QPoint at)
    {
        TEntity *e = m.AddEntity();
        e->SetName(name);
        e->TABLENAME = table;
        e->POSITION = at;
        // Splitting an empty string gives a list with one empty line, so an empty description is
        // left unset instead.
        if (!description.isEmpty())
            e->DESCRIPTION = description.split(u'\n');
        return e;
    }

    // The column gets the same text as its name and its COLNAME. A key column is made NOT NULL at
    // once; others start nullable until the caller says otherwise. Key columns should be in place
    // before the relations that carry them to a child.
    TAttribute *Column(TEntity &e, const QString &column, const char *typeCode, qint32 length = 0,
                       qint32 decimals = 0, bool pk = false)
    {
        auto *a = m.Attributes.AddNewItem();
        a->ENTITYID = e.ID();
        a->SetName(column);
        a->COLNAME = column;
        const TDataType &t = Type(typeCode);
        a->DATATYPEID = t.ID();
        // A length of 0 asks for the default length of the type. For a type that takes no length
        // the argument is dropped, so DECIMAL with 12 and 2 keeps both numbers only if the type
        // has both a length and decimals.
        a->LENGTH = t.LLENGTH ? (length ? length : t.DEFAULTLENGTH) : 0;
        a->DECIMAL = t.LDECIMAL ? decimals : 0;
        a->SetPK(pk);
        a->NOTNULL = pk;
        return a;
    }

    // onUpdate and onDelete are what happens to the child when the parent row changes or goes. The
    // child side is always restrict: a child row may not be inserted or changed to point at a
    // missing parent. The constraint name also serves as the name of the relation.
    TRelace *Relation(TEntity &parent, TEntity &child, quint8 kind, const QString &constraint, quint8 onUpdate,
                      quint8 onDelete)
    {
        // The model can refuse a relation by returning null; stopping here keeps the later steps
        // from working on a schema with a hole in it.
        TRelace *r = m.AddRelation(parent.ID(), child.ID(), kind);
        if (!r)
            throw std::runtime_error("relation refused");
        r->SetName(constraint);
        r->FKCONSTRAINT = constraint;
        r->PARENTUPDATEINTEGRITY = onUpdate;
        r->PARENTDELETEINTEGRITY = onDelete;
        r->CHILDINSERTINTEGRITY = RelationCode::ActionRestrict;
        r->CHILDUPDATEINTEGRITY = RelationCode::ActionRestrict;
        return r;
    }

    // The child's attribute that takes the parent attribute through r.
    TAttribute *Migrated(const TAttribute &source, const TRelace &r) const
    {
        // The relation is part of the search because one parent key can arrive in several places:
        // category_id goes to product through one relation and back into category through another.
        // The search uses IDs, so renaming the found column later does not matter.
        const int i = m.FindMigratedAttribute(source.ID(), r.ID(), r.CHILDENTITYID);
        if (i < 0)
            throw std::runtime_error("key not migrated");
        return m.Attributes.Item(i);
    }

    // Each item pairs a column with true for descending, and the items are added in the order
    // given. An empty list is allowed and makes an index without columns, which the expression
    // index fills in by other means.
    TIndex *Index(TEntity &e, const QString &name, const std::vector<std::pair<const TAttribute *, bool>> &items,
                  bool unique = false)
    {
        auto *index = m.Indexes.AddNewItem();
        index->ENTITYID = e.ID();
        index->SetName(name);
        index->UNIQUE = unique;
        index->STAND = true;
        for (const auto &[a, descending] : items) {
            auto *item = m.IndexItems.AddNewItem();
            item->INDEXID = index->ID();
            item->ATTRIBUTEID = a->ID();
            item->DESCENDING = descending;
            // The item takes the column name as it is now, so a column has to be renamed before it
            // is indexed.
            item->SetName(a->COLNAME);
        }
        return index;
    }

    // The key and its items are separate objects joined by ALTERKEYID; the name given serves both
    // as the object name and as ALTERKEYNAME.
    TAlterKey *AlterKey(TEntity &e, const QString &name, const std::vector<const TAttribute *> &columns)
    {
        auto *key = m.AlterKeys.AddNewItem();
        key->ENTITYID = e.ID();
        key->SetName(name);
        key->ALTERKEYNAME = name;
        for (const TAttribute *a : columns) {
            auto *item = m.AlterKeyItems.AddNewItem();
            item->ALTERKEYID = key->ID();
            item->ATTRIBUTEID = a->ID();
        }
        return key;
    }

    // Triggers, procedures and views share one list and differ by TYPE. An entityId of 0 means the
    // code belongs to no table, as with procedures and views. Placeholders such as %TRIGGERNAME%
    // are stored unreplaced in SOURCE.
    TTrigger *Code(quint8 kind, const QString &name, const QString &source, qint32 entityId = 0)
    {
        auto *t = m.Triggers.AddNewItem();
        t->TYPE = kind;
        t->ENTITYID = entityId;
        t->SetName(name);
        t->SOURCE = source.split(u'\n');
        return t;
    }

    // Here type 1 is used for sequences and type 2 for functions. The source is complete SQL with
    // the name written out, so renaming the object does not change the statement.
    TTextObject *TextObject(qint32 type, const QString &name, const QString &source)
    {
        auto *t = m.TextObjects.AddNewItem();
        t->TYPE = type;
        t->SetName(name);
        t->SOURCE = source.split(u'\n');
        return t;
    }

    void Grant(quint8 objectType, qint32 objectId, quint8 ownerType, qint32 ownerId, quint8 rights)
    {
        auto *p = m.UserPermissions.AddNewItem();
        p->OBJECTTYPE = objectType;
        p->OBJECTID = objectId;
        p->OWNERTYPE = ownerType;
        p->OWNERID = ownerId;
        // Every right is set from the mask, the absent ones as well: with rInsert, rUpdate and
        // rDelete given, select, execute and DRI are set from zero.
        p->SetSelect(rights & TUserPermiss::rSelect);
        p->SetInsert(rights & TUserPermiss::rInsert);
        p->SetUpdate(rights & TUserPermiss::rUpdate);
        p->SetDelete(rights & TUserPermiss::rDelete);
        p->SetExecute(rights & TUserPermiss::rExecute);
        p->SetDri(rights & TUserPermiss::rDri);
    }

private:
    TModel &m;
};

// The saved generation settings of a new example: everything the definition
// can do, declarative referential integrity, drops first.
void SwitchEverythingOn(TModel &m)
{
    m.ApplyDefinitionRiDefaults();
    m.LDROPTABLESGENER = m.LINDEXESGENER = m.LTABLESGENER = m.LPKGENER = true;
    // From here most switches follow what the definition supports, so a model never saves a
    // request its server cannot meet. Without domains, for instance, all three domain switches
    // become false together.
    m.LDRIGENER = m.GetDRISupp();
    m.LDROPINDEXESGENER = true;
    m.LTRIGGERSUSERGENER = m.GenDropUserTriggers = m.GetTriggerSupp();
    m.LDOMAINSGENER = m.LDROPDOMAINSGENER = m.LDICTASDOMAINSGENER = m.GetDomainSupp();
    m.LALTERKEYGENER = m.GetAlterKeySupp();
    m.LPROCEDURESGENER = m.GenDropProcedures = m.GetProceduresSupp();
    m.LVIEWSGENER = m.GenDropViews = m.GetViewsSupp();
    m.GenRoles = m.GetRoleSupp();
    m.GenRolePermissions = m.GetPermissRoleToObjectSupp();
    m.GenUserPermissions = m.GetPermissUserToObjectSupp();
    m.GenUsersInRoles = m.GetPermissUserToRoleSupp();
    m.LPKASCONSTRAINTGENER = m.GetConstraintPkSupp();
    m.LFKASCONSTRAINTGENER = m.GetConstraintFkSupp();
    m.LENTITYOTHERSGENER = true;
    m.LSCRIPTBEFOREGENER = m.LSCRIPTAFTERGENER = true;
}

// The definition is set before its integrity defaults are applied, and before any caller looks up
// a data type. Objects added earlier would have no types to refer to.
std::unique_ptr<TModel> NewModel(qint32 definitionId, TListModels *models, IDocumentSettings *settings)
{
    auto model = std::make_unique<TModel>(models, settings);
    model->SetDatabaseId(definitionId);
    model->ApplyDefinitionRiDefaults();
    return model;
}

} // namespace

qint32 ExampleDefinitionId(TExampleServer server)
{
    // There is no default branch, so a compiler can warn when a new server is added to the enum
    // and forgotten here. The value after the switch is left for numbers outside the enum.
    switch (server) {
    case TExampleServer::PostgreSQL: return 500;
    case TExampleServer::MariaDB: return 410;
    case TExampleServer::Firebird: return 520;
    case TExampleServer::SQLite: return 600;
    }
    return 0;
}

// The stem also ends up in the model name of the order-entry example, so changing it changes the
// title block of that model too.
QString ExampleFileStem(TExampleServer server)
{
    switch (server) {
    case TExampleServer::PostgreSQL: return QStringLiteral("postgresql");
    case TExampleServer::MariaDB: return QStringLiteral("mariadb");
    case TExampleServer::Firebird: return QStringLiteral("firebird");
    case TExampleServer::SQLite: return QStringLiteral("sqlite");
    }
    return QString();
}

// Builds the same order-entry schema for each server and lets the dialect decide on the parts that
// differ. The order matters: relations need the keys of their entities, migrated columns exist
// only after their relation, and grants need the IDs of the tables, the view and the accounts.
std::unique_ptr<TModel> BuildErExample(TExampleServer server, TListModels *models, IDocumentSettings *settings)
{
    const TDialect d = DialectOf(server);
    auto model = NewModel(ExampleDefinitionId(server), models, settings);
    TModel &m = *model;
    TBuilder b(m);
    using namespace RelationCode;

    m.TitleBlock.Project = QStringLiteral("Brindle example");
    m.TitleBlock.ModelName = QStringLiteral("Objednávky – ") + ExampleFileStem(server);

    // A dictionary type: a domain where the server has them, otherwise its
    // type, default and check land on each column that uses it.
    auto *status = m.DictTypes.AddNewItem();
    status->SetName(QStringLiteral("Status"));
    status->DICTNAME = QStringLiteral("d_status");
    status->DATATYPEID = b.Type("VARCHAR").ID();
    status->LENGTH = 10;
    // The default is SQL text, not a bare value, so the quotes belong to it. The same holds for
    // the column defaults below.
    status->DEFAULT = QStringLiteral("'new'");
    // The check says %value% and names no column, because one text has to serve a domain as well
    // as any column that uses the type.
    status->CHECK = QStringLiteral("%value% IN ('new', 'paid', 'sent')");
    status->DESCRIPTION = QStringLiteral("State of an order: 'new', 'paid' or 'sent'");

    // Customers: an accented table and column, a keyword column, a unique
    // attribute, a check and a description with both quote characters and
    // a backslash.
    TEntity *customer = b.Entity(QStringLiteral("Zákazník"), QStringLiteral("zákazník"),
                                 QStringLiteral("Customers of \"ACME\" – O'Brien's list \\ all of them"), {40, 40});
    TAttribute *customerId = b.Column(*customer, QStringLiteral("zákazník_id"), "INTEGER", 0, 0, true);
    customerId->DESCRIPTION = QStringLiteral("Číslo zákazníka");
    TAttribute *surname = b.Column(*customer, QStringLiteral("příjmení"), "VARCHAR", 100);
    surname->NOTNULL = true;
    TAttribute *email = b.Column(*customer, QStringLiteral("email"), "VARCHAR", 200);
    email->UNIQUE = true;
    TAttribute *limit = b.Column(*customer, QStringLiteral("limit"), "DECIMAL", 12, 2);
    limit->DEFAULT = QStringLiteral("0");
    limit->CHECK = QStringLiteral("%value% >= 0");
    // This check has a constraint name of its own; those on the dictionary type and on quantity
    // have none, so both forms occur in one model.
    limit->CHECKCONSTRAINT = QStringLiteral("ck_customer_limit");
    limit->DESCRIPTION = QStringLiteral("Credit limit; it's never below 0");

    // Categories form a tree: a relation of the table to itself.
    TEntity *category = b.Entity(QStringLiteral("Category"), QStringLiteral("category"),
                                 QStringLiteral("Product categories"), {40, 300});
    TAttribute *categoryId = b.Column(*category, QStringLiteral("category_id"), "INTEGER", 0, 0, true);
    b.Column(*category, QStringLiteral("name"), "VARCHAR", 60)->NOTNULL = true;

    // Products: a composite key, an alternate key, an expression index.
    TEntity *product = b.Entity(QStringLiteral("Product"), QStringLiteral("product"),
                                QStringLiteral("Goods we sell"), {340, 300});
    // Both columns are marked as key, so a relation from product carries two columns,
    // supplier_code and code, into its child.
    b.Column(*product, QStringLiteral("supplier_code"), "VARCHAR", 10, 0, true);
    b.Column(*product, QStringLiteral("code"), "VARCHAR", 20, 0, true);
    TAttribute *productName = b.Column(*product, QStringLiteral("name"), "VARCHAR", 100);
    productName->NOTNULL = true;
    TAttribute *price = b.Column(*product, QStringLiteral("price"), "DECIMAL", 12, 2);
    price->NOTNULL = true;
    price->DEFAULT = QStringLiteral("0");
    b.AlterKey(*product, QStringLiteral("ak_product_name"), {productName});

    // Orders: a keyword table name, a keyword column, a text default that
    // holds a quote, a domain column.
    TEntity *order = b.Entity(QStringLiteral("Order"), QStringLiteral("order"),
                              QStringLiteral("Orders; a \"quoted\" word and an apostrophe's"), {340, 40});
    b.Column(*order, QStringLiteral("order_id"), "INTEGER", 0, 0, true);
    TAttribute *orderDate = b.Column(*order, QStringLiteral("date"), "DATE");
    orderDate->NOTNULL = true;
    TAttribute *note = b.Column(*order, QStringLiteral("note"), "VARCHAR", 200);
    // As SQL the doubled quote stands for one, so the stored default is: it's new.
    note->DEFAULT = QStringLiteral("'it''s new'");
    note->DESCRIPTION = QStringLiteral("Free text; default: it's new");
    // Type and length repeat those of the dictionary type, VARCHAR of 10. Linking the column
    // through DICTTYPEID brings in the default and the check, which are therefore not set here.
    TAttribute *orderStatus = b.Column(*order, QStringLiteral("status"), "VARCHAR", 10);
    orderStatus->DICTTYPEID = status->ID();
    orderStatus->NOTNULL = true;
    TAttribute *total = b.Column(*order, QStringLiteral("total"), "DECIMAL", 12, 2);

    // Order lines: identifying child of the order (composite key), then a
    // further identifying child: a chain of three.
    TEntity *item = b.Entity(QStringLiteral("Order item"), QStringLiteral("order_item"), QString(), {640, 40});
    // Only the column that order_item adds itself is made here; order_id joins the key through the
    // identifying relation. Delivery adds delivery_no in the same way, so its full key has three
    // columns: order_id, line_no and delivery_no.
    b.Column(*item, QStringLiteral("line_no"), "INTEGER", 0, 0, true);
    TAttribute *quantity = b.Column(*item, QStringLiteral("quantity"), "INTEGER");
    quantity->NOTNULL = true;
    quantity->DEFAULT = QStringLiteral("1");
    quantity->CHECK = QStringLiteral("%value% > 0");
    TEntity *delivery = b.Entity(QStringLiteral("Delivery"), QStringLiteral("delivery"),
                                 QStringLiteral("Parts of an order line sent together"), {640, 300});
    b.Column(*delivery, QStringLiteral("delivery_no"), "INTEGER", 0, 0, true);
    b.Column(*delivery, QStringLiteral("sent_at"), "TIMESTAMP");

    // A changed customer key is carried on to the orders, while a customer who still has orders
    // cannot be deleted.
    TRelace *placed = b.Relation(*customer, *order, NonIdentifying, QStringLiteral("fk_order_customer"),
                                 ActionCascade, ActionRestrict);
    TRelace *lines = b.Relation(*order, *item, Identifying, QStringLiteral("fk_item_order"), ActionCascade,
                                ActionCascade);
    TRelace *sold = b.Relation(*product, *item, NonIdentifying, QStringLiteral("fk_item_product"), ActionNone,
                               ActionRestrict);
    TRelace *shipped = b.Relation(*item, *delivery, Identifying, QStringLiteral("fk_delivery_item"), ActionCascade,
                                  ActionCascade);
    // Deleting a category sends its products back to the default of their category column, which
    // is set to 1 below. With a declared foreign key that works only while a category 1 exists.
    TRelace *inCategory = b.Relation(*category, *product, NonIdentifying, QStringLiteral("fk_product_category"),
                                     ActionCascade, ActionSetDefault);
    // Deleting a category makes its direct children roots of the tree, so the column that holds
    // the parent must allow null.
    TRelace *tree = b.Relation(*category, *category, NonIdentifying, QStringLiteral("fk_category_parent"),
                               ActionNone, ActionSetNull);
    // A foreign key column is made by the relation, so its own settings can be given only now. An
    // order without a customer is not allowed.
    b.Migrated(*customerId, *placed)->NOTNULL = true;
    (void)lines;
    (void)sold;
    // Nullable, so that a product may wait for its category.
    b.Migrated(*categoryId, *inCategory)->NOTNULL = false;
    // The set default action takes its value from here; without a default it would put null in the
    // column.
    b.Migrated(*categoryId, *inCategory)->DEFAULT = QStringLiteral("1");

    // Referential integrity by trigger.  A relation with any of its actions
    // by trigger has all of them carried out by triggers.  Customers and
    // their orders: every action by trigger.
    placed->LDRIPARUPDCASCADE = placed->LDRIPARDELRESTRICT = GenerateTrigger;
    // The four fields set for this relation match the actions it was created with: update cascade,
    // delete restrict, and restrict on child insert and update. A choice for an action the
    // relation does not have would not count in RelationByTrigger.
    placed->LDRICHILDINSRESTRICT = placed->LDRICHILDUPDRESTRICT = GenerateTrigger;
    // Deliveries: the cascading delete and the check of a new delivery.
    shipped->LDRIPARDELCASCADE = shipped->LDRICHILDINSRESTRICT = GenerateTrigger;
    // The tree's set null; MariaDB, which cannot declare set default,
    // has the category of products by trigger instead.
    if (d.SelfTrigger)
        tree->LDRIPARDELSETNULL = GenerateTrigger;
    else
        inCategory->LDRIPARDELSETDEFAULT = GenerateTrigger;
    // A key that comes back into its own table needs a name of its own.
    TAttribute *parentId = b.Migrated(*categoryId, *tree);
    // Both names are changed, the object name and COLNAME, because category already has a
    // category_id as its own key.
    parentId->SetName(QStringLiteral("parent_id"));
    parentId->COLNAME = QStringLiteral("parent_id");
    // Needed by the set null on delete, and also by the topmost categories, which have no parent.
    parentId->NOTNULL = false;

    // Indexes: plain descending, unique, expression and filtered.
    b.Index(*order, QStringLiteral("ix_order_date"), {{orderDate, d.DescendingItems}});
    b.Index(*order, QStringLiteral("ix_order_status_total"), {{orderStatus, false}, {total, false}});
    // Unique over the pair, on top of the unique email alone, so the model holds both a one-column
    // and a two-column uniqueness rule.
    b.Index(*customer, QStringLiteral("ux_customer_surname_email"), {{surname, false}, {email, false}}, true);
    if (d.ExpressionIndex) {
        // The index has no column items; the expression takes their place and STAND is cleared to
        // say so. The column name is delimited because Firebird would otherwise fold it to upper
        // case and not find it.
        TIndex *lower = b.Index(*product, QStringLiteral("ix_product_lower_name"), {});
        lower->STAND = false;
        lower->EXPRESSION = QStringLiteral("LOWER(") + d.Q(QStringLiteral("name")) + u')';
    }
    if (d.FilteredIndex) {
        TIndex *open = b.Index(*order, QStringLiteral("ix_order_open"), {{total, false}});
        // On PostgreSQL this becomes "status" <> 'sent', so only orders still open are in the
        // index.
        open->FILTER = d.Q(QStringLiteral("status")) + QStringLiteral(" <> 'sent'");
    }

    // The author's own code.
    const QString orderTable = d.Q(QStringLiteral("order"));
    // The note trigger trims the text of an order on every server, but each one needs its own way
    // to do it. Procedures exist on three of them; SQLite has none, so its branch adds only the
    // trigger.
    switch (server) {
    case TExampleServer::PostgreSQL:
        b.TextObject(1, QStringLiteral("seq_order_no"), QStringLiteral("CREATE SEQUENCE \"seq_order_no\" START 1000;"));
        // PostgreSQL triggers run a function instead of holding a body, so this one is needed by
        // tr_order_note below. The name is written out in both texts and has to be changed in
        // both.
        b.TextObject(2, QStringLiteral("fn_touch_note"),
                     QStringLiteral("CREATE OR REPLACE FUNCTION \"fn_touch_note\"() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                                    "BEGIN\n  NEW.\"note\" := trim(NEW.\"note\");\n  RETURN NEW;\nEND\n$$;"));
        b.Code(TTrigger::tTypeTrig, QStringLiteral("tr_order_note"),
               QStringLiteral("CREATE TRIGGER \"%TRIGGERNAME%\" BEFORE INSERT OR UPDATE ON \"%tablename%\"\n"
                              "FOR EACH ROW EXECUTE FUNCTION \"fn_touch_note\"();"),
               order->ID());
        b.Code(TTrigger::tTypeProc, QStringLiteral("close_orders"),
               QStringLiteral("CREATE OR REPLACE PROCEDURE \"%PROCEDURENAME%\"() LANGUAGE sql AS $$\n"
                              "UPDATE \"order\" SET \"status\" = 'sent' WHERE \"status\" = 'paid'\n$$;"));
        break;
    case TExampleServer::MariaDB:
        // The bodies for MariaDB are single statements without BEGIN and END, so no semicolon
        // stands inside them and a script can be split at semicolons without a DELIMITER command.
        b.TextObject(2, QStringLiteral("fn_with_vat"),
                     QStringLiteral("CREATE FUNCTION `fn_with_vat`(x DECIMAL(12,2)) RETURNS DECIMAL(12,2) "
                                    "DETERMINISTIC RETURN x * 1.21;"));
        b.Code(TTrigger::tTypeTrig, QStringLiteral("tr_order_note"),
               QStringLiteral("CREATE TRIGGER `%TRIGGERNAME%` BEFORE INSERT ON `%tablename%`\n"
                              "FOR EACH ROW SET NEW.`note` = TRIM(NEW.`note`);"),
               order->ID());
        b.Code(TTrigger::tTypeProc, QStringLiteral("close_orders"),
               QStringLiteral("CREATE PROCEDURE `%PROCEDURENAME%`()\n"
                              "UPDATE `order` SET `status` = 'sent' WHERE `status` = 'paid';"));
        break;
    case TExampleServer::Firebird:
        b.TextObject(1, QStringLiteral("seq_order_no"), QStringLiteral("CREATE SEQUENCE \"seq_order_no\";"));
        // Firebird bodies hold semicolons of their own, and these sources end with END and no
        // terminator, unlike those for the other servers.
        b.Code(TTrigger::tTypeTrig, QStringLiteral("tr_order_note"),
               QStringLiteral("CREATE TRIGGER \"%TRIGGERNAME%\" FOR \"%tablename%\" BEFORE INSERT AS\n"
                              "BEGIN\n  NEW.\"note\" = TRIM(NEW.\"note\");\nEND"),
               order->ID());
        b.Code(TTrigger::tTypeProc, QStringLiteral("close_orders"),
               QStringLiteral("CREATE PROCEDURE \"%PROCEDURENAME%\" AS\n"
                              "BEGIN\n  UPDATE \"order\" SET \"status\" = 'sent' WHERE \"status\" = 'paid';\nEND"));
        break;
    case TExampleServer::SQLite:
        // A SQLite trigger cannot assign to NEW, so the row is corrected after it is stored, found
        // again by its key order_id.
        b.Code(TTrigger::tTypeTrig, QStringLiteral("tr_order_note"),
               QStringLiteral("CREATE TRIGGER \"%TRIGGERNAME%\" AFTER INSERT ON \"%tablename%\"\n"
                              "BEGIN\n  UPDATE \"order\" SET \"note\" = trim(\"note\") WHERE \"order_id\" = NEW.\"order_id\";\nEND;"),
               order->ID());
        break;
    }
    // One text serves all servers, since only the delimiters differ. The placeholder is delimited
    // like a name, and so is the table, because order is a keyword. The view pointer is kept for
    // the grant to the role below.
    TTrigger *view = b.Code(TTrigger::tTypeView, QStringLiteral("v_open_orders"),
                            QStringLiteral("CREATE VIEW ") + d.Q(QStringLiteral("%VIEWNAME%")) + QStringLiteral(" AS\n") +
                                QStringLiteral("SELECT o.") + d.Q(QStringLiteral("order_id")) + QStringLiteral(", o.") +
                                d.Q(QStringLiteral("total")) + QStringLiteral(" FROM ") + orderTable +
                                QStringLiteral(" o WHERE o.") + d.Q(QStringLiteral("status")) +
                                QStringLiteral(" <> 'sent';"));

    // Roles, users and what they may do.
    if (d.Roles) {
        // Each account has a display name and a separate name on the server. The server names are
        // the ones the test helper extends with a suffix, so nothing else should depend on their
        // exact text.
        auto *reader = m.UserRoles.AddNewItem();
        reader->SetName(QStringLiteral("Reader"));
        reader->USERROLENAME = QStringLiteral("example_reader");
        reader->GENERATE = true;
        auto *clerk = m.DbUsers.AddNewItem();
        clerk->SetName(QStringLiteral("Clerk"));
        clerk->USERNAME = QStringLiteral("example_clerk");
        clerk->GENERATE = true;
        // The membership gives the clerk what the reader role may do, joined by the two IDs, so
        // both accounts must exist first.
        auto *membership = m.UserRoleUsers.AddNewItem();
        membership->USERID = clerk->ID();
        membership->ROLEID = reader->ID();
        b.Grant(TUserPermiss::otEntity, order->ID(), TUserPermiss::owRole, reader->ID(), TUserPermiss::rSelect);
        b.Grant(TUserPermiss::otEntity, product->ID(), TUserPermiss::owRole, reader->ID(), TUserPermiss::rSelect);
        b.Grant(TUserPermiss::otView, view->ID(), TUserPermiss::owRole, reader->ID(), TUserPermiss::rSelect);
        // The clerk gets only the writing rights directly and reads orders through the role. That
        // way a grant to a user, a grant to a role and a membership all matter in one model.
        b.Grant(TUserPermiss::otEntity, order->ID(), TUserPermiss::owUser, clerk->ID(),
                TUserPermiss::rInsert | TUserPermiss::rUpdate | TUserPermiss::rDelete);
    }
    if (!d.Domains)
        m.LDICTASDOMAINSGENER = false;
    SwitchEverythingOn(m);
    // Comes last, after all the changes, so that a freshly built model does not count as edited.
    m.SetModified(false);
    return model;
}

// Builds a data flow diagram in two levels, with two small entities for its data stores to refer
// to. The server is fixed, since nothing in the diagram depends on one, and the generation
// switches are left as NewModel set them.
std::unique_ptr<TModel> BuildDataFlowExample(TListModels *models, IDocumentSettings *settings)
{
    auto model = NewModel(ExampleDefinitionId(TExampleServer::PostgreSQL), models, settings);
    TModel &m = *model;
    TBuilder b(m);
    m.TitleBlock.Project = QStringLiteral("Brindle example");
    m.TitleBlock.ModelName = QStringLiteral("Vyřízení objednávky");

    TEntity *order = b.Entity(QStringLiteral("Order"), QStringLiteral("order"), QString(), {40, 40});
    b.Column(*order, QStringLiteral("order_id"), "INTEGER", 0, 0, true);
    TEntity *customer = b.Entity(QStringLiteral("Customer"), QStringLiteral("customer"), QString(), {300, 40});
    b.Column(*customer, QStringLiteral("customer_id"), "INTEGER", 0, 0, true);

    auto terminator = [&](const QString &name, QPoint at) {
        auto *t = m.Terminators.AddNewItem();
        t->SetName(name);
        t->Position = at;
        return t;
    };
    // A parentProcess of 0 puts the process on the top diagram; any other value is the ID of the
    // process it details. Numbers start again inside each parent, so 1 occurs on both levels. Only
    // elementary processes get a logic text.
    auto process = [&](const QString &name, qint32 number, QPoint at, qint32 parentProcess, bool elementary) {
        auto *p = m.Processes.AddNewItem();
        p->SetName(name);
        p->ProcessNo = number;
        p->Position = at;
        p->ProcessId = parentProcess;
        p->LowestLevel = elementary;
        p->Description = QStringList{name};
        if (elementary)
            p->ProcessLogic = QStringList{QStringLiteral("1. Read the order"), QStringLiteral("2. Check the stock")};
        return p;
    };
    // The store keeps only the ID of its entity, so the entity has to be in the model first.
    auto store = [&](const QString &name, const TEntity &entity, QPoint at, qint32 parentProcess) {
        auto *s = m.DataStores.AddNewItem();
        s->SetName(name);
        s->EntityId = entity.ID();
        s->Position = at;
        s->ProcessId = parentProcess;
        return s;
    };
    // Each end is stored as an ID together with a kind that says which sort of object the ID
    // belongs to. The kind is given by the caller and not checked against the object, so the two
    // arguments must fit each other. The last argument names the diagram that shows the flow.
    auto flow = [&](const QString &name, const TDfdObject &from, quint8 fromKind, const TDfdObject &to, quint8 toKind,
                    qint32 parentProcess) {
        auto *f = m.DataFlows.AddNewItem();
        f->SetName(name);
        f->FromId = from.ID();
        f->FromObjType = fromKind;
        f->ToId = to.ID();
        f->ToObjType = toKind;
        f->ProcessId = parentProcess;
        return f;
    };

    TTerminator *buyer = terminator(QStringLiteral("Zákazník"), {40, 200});
    TTerminator *warehouse = terminator(QStringLiteral("Sklad"), {640, 200});
    // Not elementary, because two processes below break it down; the invoice process has no such
    // detail and is elementary.
    TProcess *handle = process(QStringLiteral("Vyřídit objednávku"), 1, {320, 200}, 0, false);
    TProcess *invoice = process(QStringLiteral("Vystavit fakturu"), 2, {320, 420}, 0, true);
    TDataStore *orders = store(QStringLiteral("Objednávky"), *order, {320, 40}, 0);
    TDataStore *customers = store(QStringLiteral("Zákazníci"), *customer, {320, 600}, 0);
    // The order goes from the buyer to the first process, which stores it and passes a slip to the
    // warehouse. The invoice process reads the customers and sends its result to the buyer, which
    // closes the circle.
    flow(QStringLiteral("objednávka"), *buyer, dkTerminator, *handle, dkProcess, 0);
    flow(QStringLiteral("uložená objednávka"), *handle, dkProcess, *orders, dkDataStore, 0);
    flow(QStringLiteral("výdejka"), *handle, dkProcess, *warehouse, dkTerminator, 0);
    flow(QStringLiteral("údaje zákazníka"), *customers, dkDataStore, *invoice, dkProcess, 0);
    flow(QStringLiteral("faktura"), *invoice, dkProcess, *buyer, dkTerminator, 0);

    // The decomposition of the first process.
    TProcess *check = process(QStringLiteral("Ověřit zákazníka"), 1, {100, 100}, handle->ID(), true);
    TProcess *reserve = process(QStringLiteral("Rezervovat zboží"), 2, {400, 100}, handle->ID(), true);
    flow(QStringLiteral("ověřená objednávka"), *check, dkProcess, *reserve, dkProcess, handle->ID());
    m.SetModified(false);
    return model;
}

// Makes tableCount tables whose names, columns and links follow from the table number alone, so
// the same count always gives the same schema. A count of 0 or less gives a model without tables.
std::unique_ptr<TModel> BuildStressModel(TExampleServer server, int tableCount, TListModels *models,
                                         IDocumentSettings *settings)
{
    const TDialect d = DialectOf(server);
    auto model = NewModel(ExampleDefinitionId(server), models, settings);
    TModel &m = *model;
    TBuilder b(m);
    using namespace RelationCode;
    // Chains of four: a root with a one-column key, then identifying
    // children whose keys grow by one column each; every root also refers
    // to the previous root and to itself.
    TEntity *previousRoot = nullptr;
    TAttribute *previousRootKey = nullptr;
    // Holds the table made just before. It is null only for table 0, which is a root and does not
    // use it.
    TEntity *parent = nullptr;
    for (int i = 0; i < tableCount; ++i) {
        // Table 6 has depth 2: its own key column is k2, and k0 and k1 come from tables 4 and 5,
        // three key columns in all.
        const int depth = i % 4;
        const QString n = QString::number(i);
        QString table;
        // True for tables 5, 102, 199 and so on. Where this and the next condition both hold, as
        // for table 1751, the first one wins.
        if (i % 97 == 5)
            table = QStringLiteral("select_") + n;  // close to a keyword, and below the keyword itself
        else if (i % 50 == 1)
            table = QStringLiteral("tabulka_č_") + n;
        else
            table = QStringLiteral("t") + n;
        // Tables 7 and 11 get bare keywords in place of the names chosen above. All other names
        // end in the table number, so these two cannot clash with them, but they appear only when
        // the count is above 7 and 11.
        if (i == 7)
            table = QStringLiteral("select");
        if (i == 11)
            table = QStringLiteral("user");
        // The diagram is a grid of 40 tables per row: table 41 stands in the second row and second
        // column, at 220, 200.
        TEntity *e = b.Entity(QStringLiteral("E") + n, table,
                              QStringLiteral("Table %1: it's \"quoted\" \\ here").arg(n), {(i % 40) * 220, (i / 40) * 200});
        // Naming the key after the depth keeps it apart from the inherited ones: table 3 adds k3
        // to the k0, k1 and k2 it receives.
        TAttribute *key = b.Column(*e, QStringLiteral("k") + QString::number(depth), "INTEGER", 0, 0, true);
        TAttribute *label = b.Column(*e, i % 3 == 0 ? QStringLiteral("order") : QStringLiteral("popis_ř"), "VARCHAR", 40);
        label->DEFAULT = QStringLiteral("'O''Hara'");
        label->DESCRIPTION = QStringLiteral("Label with 'quotes' and \"doubles\"");
        TAttribute *amount = b.Column(*e, QStringLiteral("amount"), "DECIMAL", 10, 2);
        amount->CHECK = QStringLiteral("%value% >= 0");
        if (depth == 0) {
            // Table 0 has no earlier root, so the links start with table 4, which refers to table
            // 0.
            if (previousRoot) {
                TRelace *r = b.Relation(*previousRoot, *e, NonIdentifying, QStringLiteral("fk_prev_") + n, ActionCascade,
                                        ActionSetNull);
                TAttribute *fk = b.Migrated(*previousRootKey, *r);
                // The migrated column must be renamed, since this root already has a k0 of its
                // own.
                fk->SetName(QStringLiteral("prev_k0"));
                fk->COLNAME = QStringLiteral("prev_k0");
                fk->NOTNULL = false;  // set null when the previous root goes
            }
            // Only roots get this far, so every second root refers to itself: tables 0, 8 and 16,
            // but not 4 or 12.
            if (i % 8 == 0) {
                TRelace *self = b.Relation(*e, *e, NonIdentifying, QStringLiteral("fk_self_") + n, ActionNone, ActionNone);
                TAttribute *fk = b.Migrated(*key, *self);
                // A third name, different from both k0 and prev_k0, as table 8 holds all three
                // columns.
                fk->SetName(QStringLiteral("parent_k0"));
                fk->COLNAME = QStringLiteral("parent_k0");
                fk->NOTNULL = false;
            }
            // Changed only after the links above are made; done earlier, a root would take itself
            // for the previous one.
            previousRoot = e;
            previousRootKey = key;
        } else {
            // The parent is the table before this one, always in the same chain, as a chain starts
            // anew at depth 0. Its whole key migrates, inherited columns included.
            b.Relation(*parent, *e, Identifying, QStringLiteral("fk_up_") + n, ActionCascade, ActionCascade);
        }
        // Tables 0, 5, 10 and so on get an index on amount, descending only where the dialect
        // allows it.
        if (i % 5 == 0)
            b.Index(*e, QStringLiteral("ix_") + n, {{amount, d.DescendingItems}});
        parent = e;
    }
    SwitchEverythingOn(m);
    m.SetModified(false);
    return model;
}

// A small schema whose table, column and constraint names hold quote characters, with all
// integrity left to triggers, so those names have to survive inside generated trigger code as well
// as in plain statements.
std::unique_ptr<TModel> BuildQuotedNamesModel(TExampleServer server, TListModels *models, IDocumentSettings *settings)
{
    auto model = NewModel(ExampleDefinitionId(server), models, settings);
    TModel &m = *model;
    TBuilder b(m);
    using namespace RelationCode;
    // The name has an apostrophe, double quotes and $$. Each ends something if it is not handled:
    // a string literal, a delimited name, or a dollar-quoted function body in PostgreSQL.
    TEntity *parent = b.Entity(QStringLiteral("Parent"), QStringLiteral("O'Neil \"$$\""), QString(), {40, 40});
    TAttribute *key = b.Column(*parent, QStringLiteral("k\"1'"), "INTEGER", 0, 0, true);
    key->DEFAULT = QStringLiteral("0");
    b.Column(*parent, QStringLiteral("name"), "VARCHAR", 20);
    TEntity *one = b.Entity(QStringLiteral("One"), QStringLiteral("child 'one'"), QString(), {340, 40});
    b.Column(*one, QStringLiteral("id"), "INTEGER", 0, 0, true);
    TEntity *two = b.Entity(QStringLiteral("Two"), QStringLiteral("child \"two\""), QString(), {340, 300});
    b.Column(*two, QStringLiteral("id"), "INTEGER", 0, 0, true);

    // Between them the two relations use four different parent actions: restrict and cascade here,
    // set null and set default on the second.
    TRelace *first = b.Relation(*parent, *one, NonIdentifying, QStringLiteral("fk 'one' \"$$\""), ActionRestrict,
                                ActionCascade);
    TRelace *second = b.Relation(*parent, *two, NonIdentifying, QStringLiteral("fk_two"), ActionSetNull,
                                 ActionSetDefault);
    // Pairs each relation with the new name of its migrated column, one with double quotes and one
    // with apostrophes.
    const std::pair<TRelace *, QString> references[] = {{first, QStringLiteral("ref \"a\"")},
                                                        {second, QStringLiteral("ref 'b'")}};
    for (const auto &[r, column] : references) {
        // All ten choices are set, though each relation has only four actions. The rest have no
        // effect in RelationByTrigger, and the loop need not know which actions a relation uses.
        for (quint8 *choice : {&r->LDRIPARUPDRESTRICT, &r->LDRIPARUPDCASCADE, &r->LDRIPARUPDSETNULL,
                               &r->LDRIPARUPDSETDEFAULT, &r->LDRIPARDELRESTRICT, &r->LDRIPARDELCASCADE,
                               &r->LDRIPARDELSETNULL, &r->LDRIPARDELSETDEFAULT, &r->LDRICHILDINSRESTRICT,
                               &r->LDRICHILDUPDRESTRICT})
            *choice = GenerateTrigger;
        TAttribute *fk = b.Migrated(*key, *r);
        fk->SetName(column);
        fk->COLNAME = column;
        // The second relation sets this column to null when the parent key changes, so it must
        // allow null. The default on the next line serves its set default on delete.
        fk->NOTNULL = false;
        fk->DEFAULT = QStringLiteral("0");
    }
    SwitchEverythingOn(m);
    m.SetModified(false);
    return model;
}
