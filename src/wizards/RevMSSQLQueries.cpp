// The catalog queries of the MS SQL wizards.  The texts are those the
// data modules of each connection kind always held, with two corrections:
// names are read whole (the native texts cut them to 30 characters with
// convert(varchar(30), ...), while SQL Server 7 allows 128), and the
// granted rights come with their kind (grant or deny) and whether they
// cover the whole object, so that the build imports only real grants.

#include "wizards/RevMSSQLQueries.h"

#include "wizards/wizard_common.h"

namespace {

// Sixteen pieces of 255 characters of one syscomments row, for clients that
// read no longer texts.
QString nativeComments7()
{
    QStringList text{QStringLiteral("select")};
    // Piece k starts at 1 + 255 * (k - 1): the first at 1, the second at 256 and the sixteenth at
    // 3826, so together they reach character 4080. The names t1 to t16 are the ones
    // LoadSystemTables reads back, so the two loops must keep the same count.
    for (int k = 1; k <= 16; ++k)
        text << QStringLiteral("Substring(text,%1,255) as t%2,").arg(1 + 255 * (k - 1), 4).arg(k);
    // The star adds the id and the other plain columns that the reader needs beside the pieces.
    // The sort order is needed as well, because TBuild joins the rows of one object as they come.
    text << QStringLiteral("* from syscomments") << QStringLiteral("order by id,colid");
    return text.join(u'\n');
}

// The lowest bit of the first byte of columns means the whole object, and so does a null. A first
// byte of 0x01 gives allcolumns 1, while 0x06 names single columns and gives 0. The last condition
// drops the same objects that LoadSystemTables skips by category.
const char *const ProtectsLines[] = {
    "select  o.name as objectname,action,protecttype,u.name as username,",
    "case when p.columns is null or (convert(tinyint, substring(p.columns, 1, 1)) & 1) = 1",
    "then 1 else 0 end as allcolumns",
    "from sysprotects p,sysobjects o, sysusers u",
    "where p.id = o.id and",
    "p.uid = u.uid and",
    "((o.category & 2 ) = 0)"};

} // namespace

// A native connection knows just two sets of queries, so its version 2 is read as 1. Version 0
// stays 0, and the other kinds keep their version.
quint8 Tdma::effectiveVersion() const { return Kind == TMssqlKind::Native && Version != 0 ? 1 : Version; }

INativeSession &Tdma::session() const
{
    // The reading methods get their session here, so a module without a connection fails with this
    // exception before any query is sent.
    if (!Session)
        throw EConnectionError(QStringLiteral("Datový modul nemá připojení k databázi"));
    return *Session;
}

QString Tdma::QueryText(TMssqlCatalog what) const
{
    // The result depends on kind and version together, and the column names in each text must
    // match what LoadSystemTables reads for the same pair. An empty text means that the catalog is
    // not read for this pair.
    const quint8 v = effectiveVersion();
    const bool v65 = v == 0;
    switch (what) {
    case TMssqlCatalog::Objects:
        // This text serves every version and includes parent_obj and uid. The texts of version 0
        // for the other kinds have no parent_obj, and the native one has no uid either; the reader
        // puts 0 in their place.
        if (Kind == TMssqlKind::Ado)
            return JoinLines({"select", "uid,", "user_name(uid) as table_owner,", "db_name() as table_qualifier,",
                          "name as table_name ,", "parent_obj,", "id,type,category", "from sysobjects"});
        if (Kind == TMssqlKind::Native)
            return v65 ? JoinLines({"select user_name(uid) as table_owner,", "db_name() as table_qualifier,",
                                "name as table_name ,", "id,type,category", "from sysobjects", "/* where type = 'U' */"})
                       : JoinLines({"select user_name(uid) as table_owner,", "parent_obj,", "uid,",
                                "db_name() as table_qualifier,", "name as table_name ,", "id,type,category",
                                "from sysobjects", "/* where (category and 2) = 0 */"});
        return v65 ? JoinLines({"select user_name(uid) as table_owner,", "uid,", "db_name() as table_qualifier,",
                            "name as table_name ,", "id,type,category", "from sysobjects"})
                   : JoinLines({"select user_name(uid) as table_owner,", "parent_obj,", "uid,", "db_name() as table_qualifier,",
                            "name as table_name ,", "id,type,category", "from sysobjects"});
    case TMssqlCatalog::Columns:
        if (v65) {
            switch (Kind) {
            case TMssqlKind::Native:
                // The numbers are converted to fixed integer types, and name and scale come under
                // names of their own, which the reader asks for on this kind of connection.
                return JoinLines({"select", "name as name2,", "convert(smallint,scale) as scale2,", "id, colid, status,",
                              "convert(integer,type) as type,", "convert(integer,length) as length,",
                              "convert(integer,prec) as prec,", "convert(integer,usertype) as usertype,",
                              "convert(integer,cdefault) as cdefault,", "convert(integer,domain) as domain", "",
                              "from syscolumns"});
            case TMssqlKind::Odbc: return JoinLines({"select * from syscolumns"});
            case TMssqlKind::Ado:
                return JoinLines({"select", "name as name2,", "scale as scale2,", "id, colid, status,", "type as type,",
                              "length as length,", "prec as prec,", "usertype as usertype,", "cdefault,", "domain",
                              "from syscolumns"});
            }
        }
        if (Kind == TMssqlKind::Native)
            return JoinLines({"select", "name as name2,", "convert(smallint,scale) as scale2,", "id, colid, status,",
                          "convert(integer,xtype) as xtype,", "convert(integer,xusertype) as xusertype,",
                          "convert(integer,length) as length,", "convert(integer,prec) as prec,",
                          "convert(integer,cdefault) as cdefault,", "convert(integer,domain) as domain", "from syscolumns"});
        return JoinLines({"select", "name,scale,id, colid, status,", "xtype,xusertype,length,prec,", "cdefault,domain",
                      "from syscolumns"});
    // The owner is fetched as a name, since BuildUserTypes stores it as text. The star brings the
    // remaining columns, so one text fits the versions with and without xtype.
    case TMssqlCatalog::Types:
        switch (Kind) {
        case TMssqlKind::Native: return JoinLines({"select ", "name as name2,", "user_name(uid) as type_owner,", "* ", "from systypes"});
        case TMssqlKind::Odbc: return JoinLines({"select ", "user_name(uid) as type_owner,", "* from systypes"});
        case TMssqlKind::Ado: return JoinLines({"select ", "name as name2,", "user_name(uid) as type_owner,", "* ", "from systypes"});
        }
        break;
    case TMssqlCatalog::Indexes:
        switch (Kind) {
        case TMssqlKind::Native:
            // The star also returns name and status, so the added columns need different names to
            // be told apart from them.
            return JoinLines({"select ", "name as name2,", "convert(int,status) as status2,", "* from sysindexes"});
        case TMssqlKind::Odbc: return JoinLines({"select * from sysindexes"});
        case TMssqlKind::Ado: return JoinLines({"select ", "name as name2,", "status as status2,", "* from sysindexes"});
        }
        break;
    case TMssqlCatalog::Constraints: return JoinLines({"select * from sysconstraints"});
    case TMssqlCatalog::Comments:
        // The same text for every version. Like the other comment queries it sorts by id and
        // colid, which the joining of long definitions depends on.
        if (Kind == TMssqlKind::Odbc)
            return JoinLines({"select id,number,colid,texttype,text from syscomments", "order by id,colid"});
        if (v65)
            return Kind == TMssqlKind::Native ? JoinLines({"select text,* from syscomments", "order by id,colid"})
                                              : JoinLines({"select * from syscomments", "order by id,colid"});
        return Kind == TMssqlKind::Native ? nativeComments7()
                                          : JoinLines({"select", "id,number,colid,texttype,text from syscomments", "order by id,colid"});
    case TMssqlCatalog::Users:
        // Version 0 has no query for users, members or rights, so these lists stay empty and
        // BuildPermissions finds nothing to do.
        if (v65)
            return QString();
        // Takes everything that is not a role, and of the roles those whose uid equals their gid.
        // The texts below are for the other cases and choose by suid instead of issqlrole.
        if (v == 2 && Kind != TMssqlKind::Native)
            return JoinLines({"select * from sysusers", "where (issqlrole = 0) or ((  issqlrole = 1 ) and ( uid = gid) )"});
        return Kind == TMssqlKind::Ado ? JoinLines({"select * from sysusers", "where (uid = gid)  or (suid > 0) "})
                                       : JoinLines({"select * from sysusers", "where (uid = gid) or (suid > 0)"});
    case TMssqlCatalog::Members:
        if (v65)
            return QString();
        // Joins sysusers twice, once for the member and once for the group, because
        // BuildPermissions looks both up by name and not by uid.
        return JoinLines({"select u1.name as membername, u2.name as groupname ", "from sysmembers m,sysusers u1,sysusers u2",
                      "where m.memberuid = u1.uid and", "m.groupuid = u2.uid"});
    case TMssqlCatalog::Protects: {
        if (v65)
            return QString();
        QStringList text;
        for (const char *l : ProtectsLines)
            text << QString::fromLatin1(l);
        return text.join(u'\n');
    }
    case TMssqlCatalog::Properties:
        // Descriptions are read for version 2 alone. A native connection gets none even there,
        // because its effective version is at most 1.
        if (v == 2 && Kind != TMssqlKind::Native)
            return JoinLines({"select * from sysproperties"});
        return QString();
    }
    return QString();
}

namespace {

QString literalList(const QStringList &arguments, bool blankAfterComma)
{
    QStringList literals;
    // Each argument is copied by the loop, so doubling the quotes does not touch the caller's
    // list. O'Brien becomes 'O''Brien', and an empty argument becomes a pair of quotes, which
    // keeps the later arguments in their places.
    for (QString a : arguments)
        literals << u'\'' + a.replace(u'\'', QStringLiteral("''")) + u'\'';
    return literals.join(blankAfterComma ? QStringLiteral(", ") : QStringLiteral(","));
}

} // namespace

QString Tdma::CallText(const QString &procedure, const QStringList &arguments, bool blankAfterComma)
{
    return procedure + u' ' + literalList(arguments, blankAfterComma);
}

QString Tdma::OdbcCallText(const QString &procedure, const QStringList &arguments, bool blankAfterComma)
{
    return QStringLiteral("{call ") + procedure + u'(' + literalList(arguments, blankAfterComma) + QStringLiteral(")}");
}

QString Tdma::callText(const QString &procedure, const QStringList &arguments, bool blankAfterComma) const
{
    // ODBC takes the call in its escape form, {call sp_pkeys('Orders', 'dbo', 'Shop')}; the other
    // kinds get sp_pkeys 'Orders', 'dbo', 'Shop'.
    return Kind == TMssqlKind::Odbc ? OdbcCallText(procedure, arguments, blankAfterComma)
                                    : CallText(procedure, arguments, blankAfterComma);
}

void Tdma::LoadSystemTables(TRevBdeMSSQL &r)
{
    INativeSession &s = session();
    const quint8 v = effectiveVersion();
    const bool v65 = v == 0;
    TBreather breather;
    // Runs one catalog query and hands each row to the given function. The function receives the
    // reader itself, placed on the current row, so it must copy what it wants to keep.
    auto read = [&](TMssqlCatalog what, const char *name, auto &&each) {
        const QString sql = QueryText(what);
        // An empty text is how QueryText says that there is nothing to read, so the query is
        // skipped and the list stays as it was.
        if (sql.isEmpty())
            return;
        TRowReader rows(s.Run(sql), trimAll(), QString::fromLatin1(name));
        while (rows.Next()) {
            each(rows);
            breather.Breathe();
        }
    };
    // Which columns each kind names how.
    const bool renamed = Kind != TMssqlKind::Odbc;  // name2, scale2, status2
    read(TMssqlCatalog::Objects, v65 ? "sp_tables65" : "sp_tables", [&](const TRowReader &row) {
        const int category = row.Int("category");
        // Bit 2 of the category marks system objects. The queries do not filter them out, so it is
        // done here, and the rest of the build does not meet their table records.
        if (category & 0x2)
            return;
        tSpTable t;
        t.Id = row.Int("id");
        const bool ado = Kind == TMssqlKind::Ado;
        auto text = [&row, ado](const char *column) { return ado ? row.Text(column).trimmed() : row.Text(column); };
        t.TableQualifier = text("table_qualifier");
        t.TableOwner = text("table_owner");
        t.TableName = text("table_name");
        // The type column has a fixed width of two characters, so one-letter kinds arrive padded.
        // BuildDefaultsAndRules and BuildTextObjects compare it without trimming and rely on this.
        t.ObjType = row.Text("type").trimmed();
        t.Uid = Kind == TMssqlKind::Native && v65 ? 0 : row.Int("uid");
        // Where the query has no parent_obj each object counts as having no parent, so a trigger
        // is then not tied to its table.
        t.ParentObj = v65 && Kind != TMssqlKind::Ado ? 0 : row.Int("parent_obj");
        r.TableRecords.push_back(t);
    });
    read(TMssqlCatalog::Columns, v65 ? "sp_columns" : "sp_columns2000", [&](const TRowReader &row) {
        tSpColumn c;
        c.Id = row.Int("id");
        c.ColId = row.Int("colid");
        c.Name = row.Text(renamed ? "name2" : "name");
        c.Status = row.Int("status");
        c.Length = row.Int("length");
        c.Prec = row.Int("prec");
        c.Scale = row.Int(renamed ? "scale2" : "scale");
        // The two generations of the catalog describe a type with different columns. Just the pair
        // that exists is read, and MapColumnType picks its branch by version to match.
        if (v65) {
            c.Type = row.Int("type");
            c.UserType = row.Int("usertype");
        } else {
            c.XType = row.Int("xtype");
            c.XUserType = row.Int("xusertype");
        }
        if (!(Kind == TMssqlKind::Native && v65)) {
            c.CDefault = row.Int("cdefault");
            c.Domain = row.Int("domain");
        }
        r.ColumnRecords.push_back(c);
    });
    read(TMssqlCatalog::Types, "systypes", [&](const TRowReader &row) {
        tSysType t;
        t.UserType = row.Int("usertype");
        t.Type = row.Int("type");
        t.Length = row.Int("length");
        t.Name = row.Text(renamed ? "name2" : "name");
        t.AllowNulls = row.Flag("allownulls");
        t.TypeOwner = row.Text("type_owner");
        // These columns belong to the later catalogs. Version 0 does without them, because
        // BuildUserTypes makes no dictionary types there and MapColumnType works with UserType,
        // Name and Length.
        if (!v65) {
            t.XType = row.Int("xtype");
            t.XUserType = row.Int("xusertype");
            t.Prec = row.Int("prec");
            t.Scale = row.Int("scale");
            t.TDefault = row.Int("tdefault");
            t.Domain = row.Int("domain");
        }
        r.TypeRecords.push_back(t);
    });
    read(TMssqlCatalog::Indexes, "sysindexes", [&](const TRowReader &row) {
        // The braces fill the record by position, so the values must keep the order of the fields
        // in tSysIndex. The same holds for the other records below that are built in this way.
        r.IndexRecords.push_back({row.Text(renamed ? "name2" : "name"), row.Int("id"), row.Int("indid"),
                                  row.Int(renamed ? "status2" : "status")});
    });
    read(TMssqlCatalog::Constraints, "sysconstraints", [&](const TRowReader &row) {
        r.ConstraintRecords.push_back({row.Int("constid"), row.Int("id"), row.Int("colid"), row.Int("status")});
    });
    read(TMssqlCatalog::Comments, "syscomments", [&](const TRowReader &row) {
        tSysComment c;
        c.Id = row.Int("id");
        c.Number = row.Int("number");
        c.ColId = row.Int("colid");
        c.TextType = row.Int("texttype");
        if (Kind == TMssqlKind::Native && !v65) {
            // Puts the sixteen pieces back together in order. A short definition leaves the later
            // pieces empty, and they add nothing.
            for (int k = 1; k <= 16; ++k)
                c.Text += row.Text(QStringLiteral("t%1").arg(k).toLatin1().constData());
        } else {
            // A definition longer than one row comes in pieces that are
            // joined as they stand: trimming them would glue the words at
            // their seams together ("select *" + " from").
            c.Text = row.UntrimmedText("text");
        }
        r.CommentRecords.push_back(c);
    });
    read(TMssqlCatalog::Users, "sysusers", [&](const TRowReader &row) {
        r.UserRecords.push_back({row.Int("uid"), row.Text("name"), row.Int("issqluser"), row.Int("issqlrole")});
    });
    read(TMssqlCatalog::Members, "sysmembers", [&](const TRowReader &row) {
        r.MemberRecords.push_back({row.Text("membername"), row.Text("groupname")});
    });
    read(TMssqlCatalog::Protects, "sysprotects", [&](const TRowReader &row) {
        tSysProtect p;
        p.ObjectName = row.Text("objectname");
        p.UserName = row.Text("username");
        p.Action = row.Int("action");
        p.ProtectType = row.Int("protecttype");
        // The query has already turned the column bitmap into 1 or 0. BuildPermissions imports a
        // grant only if this is set.
        p.AllColumns = row.Int("allcolumns") != 0;
        r.ProtectRecords.push_back(p);
    });
    read(TMssqlCatalog::Properties, "sysproperties", [&](const TRowReader &row) {
        // The third value is the kind of property, by which BuildDescriptions tells a table (3)
        // from a column (4).
        r.PropertyRecords.push_back({row.Int("id"), row.Int("smallid"), row.Int("type"), row.Text("name"), row.Text("value")});
    });
}

void Tdma::ReadPrimaryKeys(std::vector<tSpPKey> &list, const tSpTable &table)
{
    // The procedure takes name, owner and qualifier in this order, the reverse of how the result
    // rows list them.
    const QString sql = callText(QStringLiteral("sp_pkeys"), {table.TableName, table.TableOwner, table.TableQualifier}, true);
    TRowReader row(session().Run(sql), trimAll(), QStringLiteral("sp_pkeys"));
    // Rows are appended and the list is not cleared first, so the caller passes an empty one. A
    // table without a primary key leaves it empty.
    while (row.Next())
        list.push_back({row.Text("table_qualifier"), row.Text("table_owner"), row.Text("table_name"),
                        row.Text("column_name"), row.Int("key_seq"), row.Text("pk_name")});
}

namespace {

// Shared by both readers of sp_statistics, so that their records are filled alike.
tSpStatistic statistic(const TRowReader &row)
{
    tSpStatistic s;
    s.TableQualifier = row.Text("table_qualifier");
    s.TableOwner = row.Text("table_owner");
    s.TableName = row.Text("table_name");
    s.NonUnique = row.Int("non_unique");
    s.IndexQualifier = row.Text("index_qualifier");
    s.IndexName = row.Text("index_name");
    s.StatType = row.Int("type");
    s.SeqInIndex = row.Int("seq_in_index");
    s.ColumnName = row.Text("column_name");
    s.Collation = row.Text("collation");
    s.Cardinality = row.Int("cardinality");
    return s;
}

} // namespace

void Tdma::ReadStatistics(std::vector<tSpStatistic> &list, const tSpTable &table, const tSysIndex &index)
{
    const QString sql = callText(QStringLiteral("sp_statistics"),
                                 {table.TableName, table.TableOwner, table.TableQualifier, index.Name}, true);
    TRowReader row(session().Run(sql), trimAll(), QStringLiteral("sp_statistics"));
    // Every row is kept, also one that describes the table and names no column. BuildIndexes copes
    // with that, because such a row matches no attribute.
    while (row.Next())
        list.push_back(statistic(row));
}

void Tdma::ReadIndexStatistics(std::vector<tSpStatistic> &list, const tSpTable &table, const tSpTable &constraint)
{
    // A unique constraint is backed by an index of the same name, so the name of the constraint
    // object serves as the index name.
    const QString sql = callText(QStringLiteral("sp_statistics"),
                                 {table.TableName, table.TableOwner, table.TableQualifier, constraint.TableName}, true);
    TRowReader row(session().Run(sql), trimAll(), QStringLiteral("sp_statistics"));
    while (row.Next()) {
        tSpStatistic s = statistic(row);
        // sp_statistics also returns a row about the table itself, without an index name.
        // BuildConstraints counts the rows to tell a single column from a compound key, so that
        // extra row would turn a one-column constraint into an alternate key.
        if (s.IndexName == constraint.TableName)
            list.push_back(s);
    }
}

void Tdma::ReadForeignKeys(std::vector<tSpFKey> &list, const tSpTable &table)
{
    // With these three arguments the table is the referenced side, so the rows list the foreign
    // keys of other tables, or of the table itself, that point at it.
    const QString sql = callText(QStringLiteral("sp_fkeys"), {table.TableName, table.TableOwner, table.TableQualifier}, false);
    TRowReader row(session().Run(sql), trimAll(), QStringLiteral("sp_fkeys"));
    // Rows are added behind those of the tables read before, since BuildRelations gathers the keys
    // of all selected tables in one list. A compound key gives one row for each column pair, held
    // together by fk_name.
    while (row.Next()) {
        tSpFKey k;
        k.PkTableQualifier = row.Text("pktable_qualifier");
        k.PkTableOwner = row.Text("pktable_owner");
        k.PkTableName = row.Text("pktable_name");
        k.PkColumnName = row.Text("pkcolumn_name");
        k.FkTableQualifier = row.Text("fktable_qualifier");
        k.FkTableOwner = row.Text("fktable_owner");
        k.FkTableName = row.Text("fktable_name");
        k.FkColumnName = row.Text("fkcolumn_name");
        k.KeySeq = row.Int("key_seq");
        k.UpdateRule = row.Int("update_rule");
        k.DeleteRule = row.Int("delete_rule");
        k.FkName = row.Text("fk_name");
        // The name of the key that is referred to, which may be a primary key or a unique
        // constraint. BuildRelation compares it with the imported keys to choose the key type.
        k.PkName = row.Text("pk_name");
        list.push_back(k);
    }
}
