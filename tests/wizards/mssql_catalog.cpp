/*
 * Loads a fake session with the rows of a small shop database. The first part fills Catalog, one
 * result for each catalog query, where objects are tied together by number: the id of a row in
 * Objects comes back as id, constid, cdefault or domain in the other results. The second part
 * fills Procedures, whose answers are found by procedure name and arguments and refer to tables by
 * name. Values are matched to columns by position alone, so a row must keep the order of the
 * column names given with it. A new table therefore needs the same id in every catalog result and
 * the same name in every procedure answer.
 */
#include "mssql_catalog.h"

// Running it again on the same session replaces the earlier rows, since both containers overwrite
// an existing key.
void FillShop2000(TFakeMssql &db)
{
    // The bracket and the quote test both ways of quoting a name. Run turns a doubled quote back
    // into a single one, so the keys further down use this plain form.
    const QString odd = QStringLiteral("odd]name's");
    // At 36 characters this name passes the 30 that the longest names are meant to exceed, as does
    // the 39 character column given to the same table.
    const QString longTable = QStringLiteral("customer_accounts_receivable_history");
    // The type is padded to two characters, as the server's fixed width column returns it, so "U "
    // and not "U" is what a reader meets. The owner's name and the uid must agree with Users: 1 is
    // dbo, 5 is audit.
    auto object = [](const char *owner, int parent, int uid, const QString &name, int id, const char *type, int category = 0) {
        return std::vector<TVariant>{T(owner), N(parent), N(uid), T("shop"), T(name), N(id), T(type), N(category)};
    };
    // Tables have ids 1 to 6 and parent 0; a constraint or trigger names its table in parent_obj.
    // DF_orders_status and zero_default share the type "D " and differ by that parent: 15 belongs
    // to table 2, while 20 stands alone and is bound through a column or a user type.
    db.Catalog[TMssqlCatalog::Objects] = Rows(
        {QStringLiteral("table_owner"), QStringLiteral("parent_obj"), QStringLiteral("uid"), QStringLiteral("table_qualifier"),
         QStringLiteral("table_name"), QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("category")},
        {object("dbo", 0, 1, QStringLiteral("customer"), 1, "U "),
         object("dbo", 0, 1, QStringLiteral("orders"), 2, "U "),
         object("dbo", 0, 1, QStringLiteral("order_line"), 3, "U "),
         object("dbo", 0, 1, longTable, 4, "U "),
         object("audit", 0, 5, QStringLiteral("audit_log"), 5, "U "),
         object("dbo", 0, 1, odd, 6, "U "),
         object("dbo", 1, 1, QStringLiteral("PK_customer"), 10, "K "),
         object("dbo", 1, 1, QStringLiteral("UQ_customer_email"), 11, "UQ"),
         object("dbo", 2, 1, QStringLiteral("PK_orders"), 12, "K "),
         object("dbo", 2, 1, QStringLiteral("UQ_orders_ref"), 13, "UQ"),
         object("dbo", 2, 1, QStringLiteral("CK_orders_total"), 14, "C "),
         object("dbo", 2, 1, QStringLiteral("DF_orders_status"), 15, "D "),
         object("dbo", 3, 1, QStringLiteral("CK_line_qty"), 16, "C "),
         object("dbo", 6, 1, QStringLiteral("CK_odd]"), 17, "C "),
         object("dbo", 0, 1, QStringLiteral("zero_default"), 20, "D "),
         object("dbo", 0, 1, QStringLiteral("positive_rule"), 21, "R "),
         object("dbo", 2, 1, QStringLiteral("trg_orders_insert"), 30, "TR"),
         object("dbo", 0, 1, QStringLiteral("proc_totals"), 31, "P "),
         object("dbo", 0, 1, QStringLiteral("v_open_orders"), 32, "V "),
         object("audit", 0, 5, QStringLiteral("v_audit"), 33, "V "),
         object("dbo", 0, 1, QStringLiteral("sysobjects"), 40, "S ", 2)});

    // The arguments come in a handier order than the row, and prec fills both length and prec. The
    // total column, given 12 and 2, gets length 12, prec 12 and scale 2.
    auto column = [](const QString &name, int id, int colid, int status, int xtype, int xusertype, int prec, int scale = 0,
                     int cdefault = 0, int domain = 0) {
        return std::vector<TVariant>{T(name), N(scale), N(id), N(colid), N(status), N(xtype), N(xusertype),
                                     N(prec), N(prec), N(cdefault), N(domain)};
    };
    // These are bits of the status value. A column with status 0 is neither, so it refuses nulls.
    const int nullable = 0x08, identity = 0x80;
    // The id and colid pair identifies a column, and other results refer back to it. For credit,
    // cdefault 20 and domain 21 lead to zero_default and positive_rule; for status, cdefault 15
    // leads to its own default constraint. The code column has xtype 231 but xusertype 256, which
    // is the sysname row of Types.
    db.Catalog[TMssqlCatalog::Columns] = Rows(
        {QStringLiteral("name"), QStringLiteral("scale"), QStringLiteral("id"), QStringLiteral("colid"), QStringLiteral("status"),
         QStringLiteral("xtype"), QStringLiteral("xusertype"), QStringLiteral("length"), QStringLiteral("prec"),
         QStringLiteral("cdefault"), QStringLiteral("domain")},
        {column(QStringLiteral("id"), 1, 1, identity, 56, 56, 10),
         column(QStringLiteral("email"), 1, 2, nullable, 167, 167, 80),
         column(QStringLiteral("name"), 1, 3, 0, 231, 231, 40),
         column(QStringLiteral("code"), 1, 4, nullable, 231, 256, 128),
         column(QStringLiteral("credit"), 1, 5, nullable, 60, 257, 19, 4, 20, 21),
         column(QStringLiteral("customer_id"), 2, 1, 0, 56, 56, 10),
         column(QStringLiteral("order_no"), 2, 2, 0, 56, 56, 10),
         column(QStringLiteral("ref_no"), 2, 3, 0, 167, 167, 20),
         column(QStringLiteral("total"), 2, 4, 0, 106, 106, 12, 2),
         column(QStringLiteral("status"), 2, 5, 0, 175, 175, 1, 0, 15),
         column(QStringLiteral("big"), 2, 6, nullable, 127, 127, 19),
         column(QStringLiteral("customer_id"), 3, 1, 0, 56, 56, 10),
         column(QStringLiteral("order_no"), 3, 2, 0, 56, 56, 10),
         column(QStringLiteral("line_no"), 3, 3, 0, 52, 52, 5),
         column(QStringLiteral("qty"), 3, 4, 0, 56, 56, 10),
         column(QStringLiteral("amount_due_including_all_taxes_and_fees"), 4, 1, nullable, 60, 60, 19, 4),
         column(QStringLiteral("id"), 5, 1, 0, 56, 56, 10),
         column(QStringLiteral("customer_email"), 5, 2, nullable, 167, 167, 80),
         column(QStringLiteral("missing_key"), 5, 3, nullable, 56, 56, 10),
         column(QStringLiteral("value"), 6, 1, 0, 56, 56, 10)});

    // Both codes are written twice, once under the names usertype and type and once under
    // xusertype and xtype, so a query may read either pair.
    auto type = [](const char *name, int xtype, int xusertype, int length, int prec, int scale, bool nulls, int tdefault = 0,
                   int domain = 0) {
        return std::vector<TVariant>{T(name), N(xusertype), N(xtype), N(length), TVariant(nulls), T("dbo"), N(xtype),
                                     N(xusertype), N(prec), N(scale), N(tdefault), N(domain)};
    };
    // The xtype alone does not identify a row: nvarchar and sysname share 231, money and money_t
    // share 60. Only xusertype tells them apart. Default 20 and rule 21 are bound to money_t
    // itself as well as to the column that uses it.
    db.Catalog[TMssqlCatalog::Types] = Rows(
        {QStringLiteral("name"), QStringLiteral("usertype"), QStringLiteral("type"), QStringLiteral("length"),
         QStringLiteral("allownulls"), QStringLiteral("type_owner"), QStringLiteral("xtype"), QStringLiteral("xusertype"),
         QStringLiteral("prec"), QStringLiteral("scale"), QStringLiteral("tdefault"), QStringLiteral("domain")},
        {type("int", 56, 56, 4, 10, 0, true), type("money", 60, 60, 8, 19, 4, true),
         type("nvarchar", 231, 231, 8000, 4000, 0, true), type("sysname", 231, 256, 256, 128, 0, false),
         type("money_t", 60, 257, 8, 19, 4, false, 20, 21)});

    // In these rows 0x800 marks the primary keys, 0x1000 the unique constraints, and 0x2 whatever
    // is unique, so ix_orders_ref is unique without being a constraint. Some rows are not indexes
    // a user made: _WA_Sys_ begins the names of automatic statistics, indid 255 holds text data
    // and indid 0 is the table without a clustered index.
    db.Catalog[TMssqlCatalog::Indexes] = Rows(
        {QStringLiteral("name"), QStringLiteral("id"), QStringLiteral("indid"), QStringLiteral("status")},
        {{T("PK_customer"), N(1), N(1), N(0x800 | 0x10 | 0x2)},
         {T("UQ_customer_email"), N(1), N(2), N(0x1000 | 0x2)},
         {T("ix_customer_name"), N(1), N(3), N(0)},
         {T("_WA_Sys_name"), N(1), N(4), N(0x40)},
         {T("tcustomer"), N(1), N(255), N(0)},
         {T("PK_orders"), N(2), N(1), N(0x800 | 0x10 | 0x2)},
         {T("UQ_orders_ref"), N(2), N(2), N(0x1000 | 0x2)},
         {T("ix_orders_ref"), N(2), N(3), N(0x2)},
         {T("order_line"), N(3), N(0), N(0)}});

    // The low part of status gives the kind and the high bit the level: 4 | 0x20 is a check on the
    // table, 4 | 0x10 a check on a column. Column level rows carry the colid, so constraint 16
    // with id 3 and colid 4 belongs to qty in order_line; table level rows have colid 0.
    db.Catalog[TMssqlCatalog::Constraints] = Rows(
        {QStringLiteral("constid"), QStringLiteral("id"), QStringLiteral("colid"), QStringLiteral("status")},
        {{N(10), N(1), N(0), N(1 | 0x20)},
         {N(11), N(1), N(0), N(2 | 0x20)},
         {N(13), N(2), N(0), N(2 | 0x20)},
         {N(14), N(2), N(0), N(4 | 0x20)},
         {N(15), N(2), N(5), N(5 | 0x10)},
         {N(16), N(3), N(4), N(4 | 0x10)},
         {N(17), N(6), N(0), N(4 | 0x20)}});

    // A long text arrives in pieces numbered by colid. The trigger, id 30, is cut inside a word,
    // "set sta" and "tus = 'N'", so the pieces must be joined in order with nothing between them,
    // not even a line break.
    db.Catalog[TMssqlCatalog::Comments] = Rows(
        {QStringLiteral("id"), QStringLiteral("number"), QStringLiteral("colid"), QStringLiteral("texttype"), QStringLiteral("text")},
        {{N(14), N(0), N(1), N(2), T("([total] >= 0)")},
         {N(15), N(0), N(1), N(2), T("('N')")},
         {N(16), N(0), N(1), N(2), T("([qty] > 0)")},
         {N(17), N(0), N(1), N(2), T("([value] <> 0)")},
         {N(20), N(0), N(1), N(2), T("create default zero_default as 0")},
         {N(21), N(0), N(1), N(2), T("create rule positive_rule as @v > 0")},
         {N(30), N(0), N(1), N(2), T("create trigger trg_orders_insert on orders for insert as\nupdate orders set sta")},
         {N(30), N(0), N(2), N(2), T("tus = 'N' where 1 = 0")},
         {N(31), N(0), N(1), N(2), T("create procedure proc_totals as\nselect count(*) from orders")},
         {N(32), N(0), N(1), N(2), T("create view v_open_orders as select * from orders where status = 'N'")},
         {N(33), N(0), N(1), N(2), T("create view v_audit as select * from audit.audit_log")}});

    // The two flags are independent: "both" sets them together and "neither" sets none, so a
    // reader cannot derive one from the other.
    db.Catalog[TMssqlCatalog::Users] = Rows(
        {QStringLiteral("uid"), QStringLiteral("name"), QStringLiteral("issqluser"), QStringLiteral("issqlrole")},
        {{N(1), T("dbo"), N(1), N(0)},
         {N(5), T("audit"), N(1), N(0)},
         {N(7), T("clerk1"), N(1), N(0)},
         {N(8), T("both"), N(1), N(1)},
         {N(9), T("neither"), N(0), N(0)},
         {N(16384), T("db_owner"), N(0), N(1)},
         {N(16390), T("clerks"), N(0), N(1)}});
    // Memberships go by name, not by uid. The name "nobody" has no row in Users, which gives one
    // membership whose member cannot be found.
    db.Catalog[TMssqlCatalog::Members] = Rows({QStringLiteral("membername"), QStringLiteral("groupname")},
                                              {{T("clerk1"), T("clerks")}, {T("audit"), T("db_owner")}, {T("nobody"), T("clerks")}});
    auto right = [](const char *object, int action, int protect, const char *user, int all) {
        return std::vector<TVariant>{T(object), N(action), N(protect), T(user), N(all)};
    };
    // Objects and grantees are given by name here. The row with protecttype 204 is the only one
    // with allcolumns 0, and the row with 206 is the only one of its type, so each of these cases
    // can be told apart in a result.
    db.Catalog[TMssqlCatalog::Protects] = Rows(
        {QStringLiteral("objectname"), QStringLiteral("action"), QStringLiteral("protecttype"), QStringLiteral("username"),
         QStringLiteral("allcolumns")},
        {right("customer", 193, 205, "clerks", 1), right("customer", 195, 205, "clerks", 1),
         right("customer", 197, 204, "clerks", 0), right("orders", 196, 206, "clerks", 1),
         right("orders", 26, 205, "clerk1", 1), right("orders", 197, 205, "clerk1", 1),
         right("orders", 178, 205, "clerk1", 1), right("proc_totals", 224, 205, "clerks", 1),
         right("v_open_orders", 193, 205, "clerk1", 1), right("order_line", 196, 205, "clerks", 1)});
    // A smallid of 0 means the table itself, any other value a column: id 1 with smallid 2 is the
    // email column of customer. The Caption row shows that the property name has to be checked, as
    // its value is not a description.
    db.Catalog[TMssqlCatalog::Properties] = Rows(
        {QStringLiteral("id"), QStringLiteral("smallid"), QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("value")},
        {{N(1), N(0), N(3), T("MS_Description"), T("Customers of the shop")},
         {N(1), N(2), N(4), T("MS_Description"), T("Where invoices go")},
         {N(2), N(0), N(3), T("Caption"), T("not a description")}});

    const QStringList pkeyColumns{QStringLiteral("table_qualifier"), QStringLiteral("table_owner"), QStringLiteral("table_name"),
                                  QStringLiteral("column_name"), QStringLiteral("key_seq"), QStringLiteral("pk_name")};
    // The lookup key holds only the table name, because Run passes on just the first argument for
    // this procedure. Two tables of the same name under different owners would overwrite each
    // other.
    auto pkeys = [&](const QString &table, const char *owner, const QStringList &columns, const char *name) {
        std::vector<std::vector<TVariant>> rows;
        // key_seq counts from 1 in the order of the list, so orders gets customer_id as 1 and
        // order_no as 2.
        int seq = 1;
        for (const QString &c : columns)
            rows.push_back({T("shop"), T(owner), T(table), T(c), N(seq++), T(name)});
        db.Procedures.insert(TFakeMssql::ProcedureKey(QStringLiteral("sp_pkeys"), {table}), Rows(pkeyColumns, rows));
    };
    // The table with the long name gets no entry. Run then answers with an empty result, which
    // stands for a table without a primary key.
    pkeys(QStringLiteral("customer"), "dbo", {QStringLiteral("id")}, "PK_customer");
    pkeys(QStringLiteral("orders"), "dbo", {QStringLiteral("customer_id"), QStringLiteral("order_no")}, "PK_orders");
    pkeys(QStringLiteral("order_line"), "dbo",
          {QStringLiteral("customer_id"), QStringLiteral("order_no"), QStringLiteral("line_no")}, "PK_order_line");
    pkeys(QStringLiteral("audit_log"), "audit", {QStringLiteral("id")}, "PK_audit_log");
    // This entry is reached only if the quote in the name was doubled in the statement, since a
    // bare quote would end the literal early and give another key.
    pkeys(odd, "dbo", {QStringLiteral("value")}, "PK_odd");

    const QStringList statisticColumns{QStringLiteral("table_qualifier"), QStringLiteral("table_owner"),
                                       QStringLiteral("table_name"), QStringLiteral("non_unique"),
                                       QStringLiteral("index_qualifier"), QStringLiteral("index_name"), QStringLiteral("type"),
                                       QStringLiteral("seq_in_index"), QStringLiteral("column_name"), QStringLiteral("collation"),
                                       QStringLiteral("cardinality")};
    // The name asked for goes into the lookup key and the index name into the rows, so the two can
    // differ. Asking for ix_orders_ref on orders finds the key
    // "sp_statistics|orders|ix_orders_ref". The rows say non_unique 1 even for unique constraints,
    // so uniqueness has to come from the status bits in Indexes.
    auto statistics = [&](const QString &table, const QString &asked, const QString &index, const QStringList &columns) {
        // The table's own line first (no index), then the index's columns.
        std::vector<std::vector<TVariant>> rows{{T("shop"), T("dbo"), T(table), TVariant::Null(), TVariant::Null(),
                                                 TVariant::Null(), N(0), TVariant::Null(), TVariant::Null(),
                                                 TVariant::Null(), N(3)}};
        // Numbering starts with the first index column; the table's own line has null in
        // seq_in_index.
        int seq = 1;
        for (const QString &c : columns)
            rows.push_back({T("shop"), T("dbo"), T(table), N(1), T(table), T(index), N(3), N(seq++), T(c), T("A"), N(3)});
        db.Procedures.insert(TFakeMssql::ProcedureKey(QStringLiteral("sp_statistics"), {table, asked}),
                             Rows(statisticColumns, rows));
    };
    // The column order matters here: name is 1 and email is 2 in the index.
    statistics(QStringLiteral("customer"), QStringLiteral("ix_customer_name"), QStringLiteral("ix_customer_name"),
               {QStringLiteral("name"), QStringLiteral("email")});
    statistics(QStringLiteral("customer"), QStringLiteral("UQ_customer_email"), QStringLiteral("UQ_customer_email"),
               {QStringLiteral("email")});
    statistics(QStringLiteral("orders"), QStringLiteral("ix_orders_ref"), QStringLiteral("ix_orders_ref"),
               {QStringLiteral("ref_no")});
    // The server answers with the index name in its own letter case: a
    // constraint asked under another one finds no rows.
    statistics(QStringLiteral("orders"), QStringLiteral("UQ_orders_ref"), QStringLiteral("UQ_orders_ref"),
               {QStringLiteral("customer_id"), QStringLiteral("ref_no")});

    const QStringList fkeyColumns{QStringLiteral("pktable_qualifier"), QStringLiteral("pktable_owner"), QStringLiteral("pktable_name"),
                                  QStringLiteral("pkcolumn_name"), QStringLiteral("fktable_qualifier"), QStringLiteral("fktable_owner"),
                                  QStringLiteral("fktable_name"), QStringLiteral("fkcolumn_name"), QStringLiteral("key_seq"),
                                  QStringLiteral("update_rule"), QStringLiteral("delete_rule"), QStringLiteral("fk_name"),
                                  QStringLiteral("pk_name")};
    // The arguments name the table before its owner, while the row puts the owner first. The
    // parent's side comes before the child's in both.
    auto fk = [](const char *pt, const char *po, const char *pc, const char *ct, const char *co, const char *cc, int seq,
                 int update, int del, const char *name, const char *pk) {
        return std::vector<TVariant>{T("shop"), T(po), T(pt), T(pc), T("shop"), T(co), T(ct), T(cc), N(seq), N(update), N(del),
                                     T(name), T(pk)};
    };
    // The answer is stored under the referenced table and lists the keys that point at it. The
    // second key leads to a unique column, so its pk_name is UQ_customer_email. The third names
    // gone_column, which table 5 does not have in Columns, so that key cannot be linked.
    db.Procedures.insert(TFakeMssql::ProcedureKey(QStringLiteral("sp_fkeys"), {QStringLiteral("customer")}),
                         Rows(fkeyColumns, {fk("customer", "dbo", "id", "orders", "dbo", "customer_id", 1, 1, 0,
                                               "FK_orders_customer", "PK_customer"),
                                            fk("customer", "dbo", "email", "audit_log", "audit", "customer_email", 1, 1, 2,
                                               "FK_audit_customer", "UQ_customer_email"),
                                            fk("customer", "dbo", "id", "audit_log", "audit", "gone_column", 1, 1, 1,
                                               "FK_audit_gone", "PK_customer")}));
    // One foreign key over two columns comes as two rows with the same fk_name, numbered 1 and 2
    // by key_seq. They have to be gathered into a single relation.
    db.Procedures.insert(TFakeMssql::ProcedureKey(QStringLiteral("sp_fkeys"), {QStringLiteral("orders")}),
                         Rows(fkeyColumns, {fk("orders", "dbo", "customer_id", "order_line", "dbo", "customer_id", 1, 0, 0,
                                               "FK_line_orders", "PK_orders"),
                                            fk("orders", "dbo", "order_no", "order_line", "dbo", "order_no", 2, 0, 0,
                                               "FK_line_orders", "PK_orders")}));
}
