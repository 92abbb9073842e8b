// The InterBase wizard on real catalogs of the test run's Firebird engine:
// databases made here with isql-fb are read by the wizard's session (login,
// every table, every switch) and the models are checked against what
// isql-fb extracts of the same database.  The script a model generates must
// make a database whose catalog equals the original's.

#include "wizard_fixture.h"

#include "catalog.h"
#include "generate.h"

#include "wizards/RevInterbSession.h"

#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "model/struct_users.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// A shop: domains with defaults and checks, keys of one and of several
// columns, foreign keys with their actions, unique and check constraints,
// a descending index, a computed column, triggers, an executable and a
// selectable procedure, a view, exceptions, generators, a role and grants
// to the role and to users.
const char *const ShopScript = R"(
CREATE DOMAIN D_AMOUNT AS NUMERIC(12,2) DEFAULT 0 CHECK (VALUE >= 0);
CREATE DOMAIN D_CODE AS VARCHAR(10) NOT NULL;
CREATE DOMAIN D_FLAG AS SMALLINT DEFAULT 1 CHECK (VALUE IN (0, 1));
CREATE EXCEPTION E_NO_STOCK 'Not enough stock';
CREATE EXCEPTION E_CLOSED 'The order is closed';
CREATE GENERATOR G_ORDER;
CREATE GENERATOR G_LINE;
CREATE TABLE CUSTOMER (
  CUST_ID INTEGER NOT NULL,
  CODE D_CODE,
  NAME VARCHAR(60) NOT NULL,
  CREDIT D_AMOUNT,
  CREATED TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  NOTE BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_CUSTOMER PRIMARY KEY (CUST_ID),
  CONSTRAINT UQ_CUSTOMER_CODE UNIQUE (CODE)
);
CREATE TABLE PRODUCT (
  PROD_ID INTEGER NOT NULL,
  TITLE VARCHAR(80) NOT NULL,
  VARIANT CHAR(4) NOT NULL,
  PRICE NUMERIC(9,2) NOT NULL,
  STOCK INTEGER DEFAULT 0,
  ACTIVE D_FLAG,
  OPENS TIME,
  WEIGHT DOUBLE PRECISION,
  TOTAL COMPUTED BY (PRICE * STOCK),
  CONSTRAINT PK_PRODUCT PRIMARY KEY (PROD_ID),
  CONSTRAINT UQ_PRODUCT_TITLE UNIQUE (TITLE, VARIANT),
  CONSTRAINT CK_PRODUCT_STOCK CHECK (STOCK >= 0)
);
CREATE TABLE ORDERS (
  CUST_ID INTEGER NOT NULL,
  ORDER_NO INTEGER NOT NULL,
  ORDERED DATE NOT NULL,
  TOTAL D_AMOUNT,
  CONSTRAINT PK_ORDERS PRIMARY KEY (CUST_ID, ORDER_NO),
  CONSTRAINT FK_ORDERS_CUSTOMER FOREIGN KEY (CUST_ID) REFERENCES CUSTOMER (CUST_ID) ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE TABLE ORDER_LINE (
  CUST_ID INTEGER NOT NULL,
  ORDER_NO INTEGER NOT NULL,
  LINE_NO SMALLINT NOT NULL,
  PROD_ID INTEGER,
  QTY INTEGER NOT NULL,
  CONSTRAINT PK_ORDER_LINE PRIMARY KEY (CUST_ID, ORDER_NO, LINE_NO),
  CONSTRAINT FK_LINE_ORDER FOREIGN KEY (CUST_ID, ORDER_NO) REFERENCES ORDERS (CUST_ID, ORDER_NO) ON DELETE CASCADE,
  CONSTRAINT FK_LINE_PRODUCT FOREIGN KEY (PROD_ID) REFERENCES PRODUCT (PROD_ID) ON DELETE SET NULL,
  CONSTRAINT CK_LINE_QTY CHECK (QTY > 0)
);
CREATE DESCENDING INDEX IX_ORDERS_DATE ON ORDERS (ORDERED);
CREATE INDEX IX_LINE_PRODUCT ON ORDER_LINE (PROD_ID, QTY);
CREATE UNIQUE INDEX IX_CUSTOMER_NAME ON CUSTOMER (NAME);
CREATE VIEW V_CUSTOMER_ORDERS (CUST_ID, NAME, ORDER_COUNT) AS
  SELECT c.CUST_ID, c.NAME, COUNT(o.ORDER_NO) FROM CUSTOMER c LEFT JOIN ORDERS o ON o.CUST_ID = c.CUST_ID
  GROUP BY c.CUST_ID, c.NAME;
SET TERM ^ ;
CREATE TRIGGER ORDERS_BI FOR ORDERS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ORDER_NO IS NULL) THEN NEW.ORDER_NO = GEN_ID(G_ORDER, 1);
END^
CREATE TRIGGER ORDER_LINE_BI FOR ORDER_LINE ACTIVE BEFORE INSERT POSITION 5 AS
BEGIN
  IF (NEW.QTY > (SELECT STOCK FROM PRODUCT WHERE PROD_ID = NEW.PROD_ID)) THEN EXCEPTION E_NO_STOCK;
END^
CREATE PROCEDURE ADD_STOCK (P_ID INTEGER, P_QTY INTEGER) AS
BEGIN
  UPDATE PRODUCT SET STOCK = STOCK + :P_QTY WHERE PROD_ID = :P_ID;
END^
CREATE PROCEDURE CUSTOMER_TOTAL (P_CUST INTEGER) RETURNS (ORDERS_COUNT INTEGER, AMOUNT NUMERIC(18,2)) AS
BEGIN
  SELECT COUNT(*), SUM(TOTAL) FROM ORDERS WHERE CUST_ID = :P_CUST INTO :ORDERS_COUNT, :AMOUNT;
  SUSPEND;
END^
SET TERM ; ^
CREATE ROLE R_CLERK;
GRANT SELECT, INSERT, UPDATE ON ORDERS TO R_CLERK;
GRANT SELECT ON V_CUSTOMER_ORDERS TO R_CLERK;
GRANT EXECUTE ON PROCEDURE ADD_STOCK TO R_CLERK;
GRANT SELECT, DELETE ON CUSTOMER TO U_AUDIT;
GRANT REFERENCES ON PRODUCT TO U_AUDIT;
GRANT R_CLERK TO U_SALES;
)";

// What the mends must get right: exact numbers, Firebird's own types, a
// trigger of several events, a message with a quote, a composite foreign
// key to a unique constraint, a table whose name holds a double quote and a
// grant on one column.
const char *const MendsScript = R"(
CREATE EXCEPTION E_QUOTE 'Can''t ship today';
CREATE TABLE MEASURE (
  ID INTEGER NOT NULL PRIMARY KEY,
  PRICE NUMERIC(9,2),
  SMALL NUMERIC(5,2),
  BIG_AMOUNT NUMERIC(18,4),
  RATE DECIMAL(9,3),
  COUNTER BIGINT,
  DONE BOOLEAN,
  CODE1 INTEGER NOT NULL,
  CODE2 INTEGER NOT NULL,
  CONSTRAINT UQ_MEASURE_CODE UNIQUE (CODE1, CODE2)
);
CREATE TABLE READING (
  ID INTEGER NOT NULL PRIMARY KEY,
  CODE1 INTEGER,
  CODE2 INTEGER,
  CONSTRAINT FK_READING_MEASURE FOREIGN KEY (CODE1, CODE2) REFERENCES MEASURE (CODE1, CODE2) ON DELETE CASCADE
);
CREATE TABLE "Odd""Name" ("Va""lue" INTEGER NOT NULL, CONSTRAINT "CK_Odd""Name" CHECK ("Va""lue" > 0));
GRANT UPDATE (PRICE) ON MEASURE TO U_METER;
SET TERM ^ ;
CREATE TRIGGER MEASURE_BIU FOR MEASURE ACTIVE BEFORE INSERT OR UPDATE POSITION 2 AS
BEGIN
  NEW.PRICE = COALESCE(NEW.PRICE, 0);
END^
SET TERM ; ^
)";

// Points a session at a database of the test Firebird.
void AimAt(TRevNatInterbSession &session, const TScratchDatabase &db, int versionIndex)
{
    UseTestFirebird();
    session.DatabasePath = db.Name();
    session.UserName = FirebirdUser();
    session.VersionIndex = versionIndex;
}

TModel *ReadWithWizard(const TScratchDatabase &db, int versionIndex, QStringList *log = nullptr)
{
    TRevNatInterbSession session;
    AimAt(session, db, versionIndex);
    session.LoadCollation = session.LoadCharacterSet = session.LoadPermissions = true;
    if (log)
        session.OnLog = [log](const QString &line) { *log << line; };
    session.Login();
    EXPECT_EQ(session.State(), TWizardState::LoggedIn);
    return session.Run();
}

QStringList Without(QStringList facts, const QString &prefix)
{
    facts.erase(std::remove_if(facts.begin(), facts.end(), [&prefix](const QString &f) { return f.startsWith(prefix); }),
                facts.end());
    facts.sort();
    return facts;
}

// The names the server numbers itself (INTEG_n, RDB$PRIMARYn ...) made
// one, so that two databases made in another order compare.
QString Unnumbered(QString text)
{
    static const QRegularExpression numbered(QStringLiteral("\\b(INTEG_|RDB\\$PRIMARY|RDB\\$FOREIGN|RDB\\$)[0-9]+\\b"));
    return text.replace(numbered, QStringLiteral("\\1n"));
}

// The facts of the catalog reader, for a comparison of two databases.
QStringList CatalogFacts(const TScratchDatabase &db)
{
    const TCatalogFacts facts = ReadCatalog(db);
    EXPECT_TRUE(facts.Error.isEmpty()) << facts.Error.toStdString();
    QStringList lines;
    for (const QString &fact : facts.Facts)
        lines << Unnumbered(fact);
    lines.sort();
    return lines;
}

// The metadata isql-fb extracts, as sorted lines without the database's own
// name and the script's housekeeping: what two databases of the same
// catalog have in common, whatever order their objects were made in.
QStringList ComparableMetadata(const QString &metadata)
{
    QStringList lines;
    for (const QString &raw : metadata.split(u'\n')) {
        const QString line = raw.simplified();
        if (line.isEmpty() || line.startsWith(QStringLiteral("/*")) || line.startsWith(QStringLiteral("SET "))
            || line.startsWith(QStringLiteral("COMMIT")) || line.contains(QStringLiteral("CREATE DATABASE")))
            continue;
        lines << Unnumbered(line);
    }
    lines.sort();
    return lines;
}

// The names after the keywords of the statements isql-fb extracts.
QSet<QString> Extracted(const QString &metadata, const QString &statement)
{
    QSet<QString> names;
    const QRegularExpression re(QStringLiteral("^\\s*%1\\s+(\"(?:[^\"]|\"\")+\"|[A-Za-z0-9_$]+)").arg(statement),
                                QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    for (auto it = re.globalMatch(metadata); it.hasNext();) {
        QString name = it.next().captured(1);
        if (name.startsWith(u'"'))
            name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        names.insert(name);
    }
    return names;
}

template <class List>
QSet<QString> NamesOf(const List &list)
{
    QSet<QString> names;
    for (const auto *item : list)
        names.insert(item->Name());
    return names;
}

QSet<QString> TriggerNames(const TModel &m, int kind)
{
    QSet<QString> names;
    for (const TTrigger *t : m.Triggers)
        if (t->TYPE == kind)
            names.insert(t->Name());
    return names;
}

QString Lines(const QStringList &lines) { return lines.join(u'\n'); }


const TAttribute *AttributeOf(const TModel &m, const QString &table, const QString &column)
{
    const TEntity *e = EntityNamed(m, table);
    if (!e)
        return nullptr;
    for (const TAttribute *a : m.Attributes.EntityAttributes(e->ID()))
        if (a->COLNAME == column)
            return a;
    return nullptr;
}

class InterbaseServer : public WizardTest
{
public:
    // One shop database for the tests that only read it.
    static void SetUpTestSuite()
    {
        shop = std::make_unique<TScratchDatabase>(TServerKind::Firebird);
        if (!shop->IsReady())
            return;
        const TSqlResult made = shop->Run(QString::fromUtf8(ShopScript));
        shopError = made.Ok ? QString() : made.Error;
        if (made.Ok)
            shopMetadata = ExtractMetadata(*shop);
    }
    static void TearDownTestSuite() { shop.reset(); }

    static const TScratchDatabase &Shop()
    {
        EXPECT_TRUE(shop->IsReady()) << shop->Error().toStdString();
        EXPECT_TRUE(shopError.isEmpty()) << shopError.toStdString();
        EXPECT_FALSE(shopMetadata.isEmpty());
        return *shop;
    }

    static inline std::unique_ptr<TScratchDatabase> shop;
    static inline QString shopError;
    static inline QString shopMetadata;
};

} // namespace

TEST_F(InterbaseServer, TheModelHoldsWhatTheDatabaseHoldsAndItsScriptMakesTheSameCatalog)
{
    const TScratchDatabase &db = Shop();
    ASSERT_FALSE(HasFailure());
    const QString metadata = shopMetadata;

    TModel *m = ReadWithWizard(db, 3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->DATABASEID, 120);
    ASSERT_EQ(kept.Models.size(), 1u);
    EXPECT_FALSE(kept.LayoutAsked.front());

    // Against the extract, object by object.
    EXPECT_EQ(NamesOf(m->Entities), Extracted(metadata, QStringLiteral("CREATE TABLE")));
    EXPECT_EQ(NamesOf(m->DictTypes), Extracted(metadata, QStringLiteral("CREATE DOMAIN")));
    EXPECT_EQ(TriggerNames(*m, TTrigger::tTypeView), Extracted(metadata, QStringLiteral("CREATE VIEW")));
    EXPECT_EQ(TriggerNames(*m, TTrigger::tTypeProc), Extracted(metadata, QStringLiteral("CREATE (?:OR ALTER )?PROCEDURE")));
    EXPECT_EQ(TriggerNames(*m, TTrigger::tTypeTrig), Extracted(metadata, QStringLiteral("CREATE TRIGGER")));
    EXPECT_EQ(NamesOf(m->Indexes), Extracted(metadata, QStringLiteral("CREATE(?: UNIQUE)?(?: DESCENDING| ASCENDING)? INDEX")));
    EXPECT_EQ(NamesOf(m->UserRoles), Extracted(metadata, QStringLiteral("CREATE ROLE")));
    for (const QString &name : Extracted(metadata, QStringLiteral("CREATE EXCEPTION")) +
                                   Extracted(metadata, QStringLiteral("CREATE (?:GENERATOR|SEQUENCE)")))
        EXPECT_TRUE(Lines(m->SCRIPTBEFORE).contains(InterbaseQuotedName(name))) << name.toStdString();

    // Keys, relations and what they carry.
    const TAttribute *code = AttributeOf(*m, QStringLiteral("CUSTOMER"), QStringLiteral("CODE"));
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->UNIQUE);
    EXPECT_EQ(code->UNIQUECONSTRAINT, QStringLiteral("UQ_CUSTOMER_CODE"));
    EXPECT_EQ(m->DictTypes.FindByName(QStringLiteral("D_CODE"))->ID(), code->DICTTYPEID);
    ASSERT_EQ(m->AlterKeys.Count(), 1);
    EXPECT_EQ(m->AlterKeys.Item(0)->ALTERKEYNAME, QStringLiteral("UQ_PRODUCT_TITLE"));
    EXPECT_EQ(m->AlterKeyItems.Count(), 2);
    EXPECT_EQ(m->Relations.Count(), 3);
    const auto *lineOrder = static_cast<const TRelace *>(m->Relations.FindByName(QStringLiteral("FK_LINE_ORDER")));
    ASSERT_NE(lineOrder, nullptr);
    EXPECT_EQ(lineOrder->TYPE, 0);
    EXPECT_EQ(lineOrder->PARENTDELETEINTEGRITY, 3);
    EXPECT_TRUE(EntityNamed(*m, QStringLiteral("ORDER_LINE"))->DEPENDENT);
    const auto *lineProduct = static_cast<const TRelace *>(m->Relations.FindByName(QStringLiteral("FK_LINE_PRODUCT")));
    ASSERT_NE(lineProduct, nullptr);
    EXPECT_EQ(lineProduct->TYPE, 1);
    EXPECT_EQ(lineProduct->PARENTDELETEINTEGRITY, 1);
    EXPECT_EQ(lineProduct->PARENTUPDATEINTEGRITY, 2);
    EXPECT_TRUE(Lines(EntityNamed(*m, QStringLiteral("PRODUCT"))->USERTRIGGER)
                    .contains(QStringLiteral("alter table \"PRODUCT\" add constraint \"CK_PRODUCT_STOCK\" CHECK (STOCK >= 0)")));
    const TAttribute *total = AttributeOf(*m, QStringLiteral("PRODUCT"), QStringLiteral("TOTAL"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->DATATYPEID, 200);
    EXPECT_EQ(total->USERDATATYPE, QStringLiteral("Computed by (PRICE * STOCK) "));
    const TIndex *descending = static_cast<const TIndex *>(m->Indexes.FindByName(QStringLiteral("IX_ORDERS_DATE")));
    ASSERT_NE(descending, nullptr);
    EXPECT_TRUE(descending->DESCENDING);

    // Grants: the role's, the users', the membership; not the owner's own
    // rights.
    EXPECT_EQ(NamesOf(m->DbUsers), (QSet<QString>{QStringLiteral("U_AUDIT"), QStringLiteral("U_SALES")}));
    EXPECT_EQ(m->UserRoleUsers.Count(), 1);
    int rights = 0;
    for (const TUserPermiss *p : m->UserPermissions)
        rights += p->SELECT + p->INSERT + p->UPDATE + p->DELETE + p->EXECUTE + p->DRI;
    EXPECT_EQ(rights, 3 + 1 + 1 + 2 + 1);

    // The script of the model in a fresh database of the same dialect.
    const QString script = GenerateScript(*m, TGenerateOptions{false});
    TScratchDatabase copy(TServerKind::Firebird);
    ASSERT_TRUE(copy.IsReady()) << copy.Error().toStdString();
    const TSqlResult again = copy.Run(script);
    ASSERT_TRUE(again.Ok) << again.Error.toStdString() << "\n" << script.toStdString();
    EXPECT_EQ(CatalogFacts(copy), CatalogFacts(db));
    EXPECT_EQ(ComparableMetadata(ExtractMetadata(copy)), ComparableMetadata(metadata));
}

TEST_F(InterbaseServer, MendedReadingsOfNumbersTypesTriggersTextsAndKeys)
{
    TScratchDatabase db(TServerKind::Firebird);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    const TSqlResult made = db.Run(QString::fromUtf8(MendsScript));
    ASSERT_TRUE(made.Ok) << made.Error.toStdString();
    QStringList log;
    TModel *m = ReadWithWizard(db, 3, &log);
    ASSERT_NE(m, nullptr);

    struct Expected
    {
        const char *column;
        qint32 type, length, decimal;
    };
    const Expected types[] = {{"PRICE", 100, 9, 2},      {"SMALL", 100, 5, 2},  {"BIG_AMOUNT", 100, 18, 4},
                              {"RATE", 90, 9, 3},        {"COUNTER", 110, 0, 0}, {"DONE", 120, 0, 0}};
    for (const Expected &e : types) {
        const TAttribute *a = AttributeOf(*m, QStringLiteral("MEASURE"), QString::fromLatin1(e.column));
        ASSERT_NE(a, nullptr) << e.column;
        EXPECT_EQ(a->DATATYPEID, e.type) << e.column;
        EXPECT_EQ(a->LENGTH, e.length) << e.column;
        EXPECT_EQ(a->DECIMAL, e.decimal) << e.column;
    }

    const TTrigger *trigger = m->Triggers.FindByName(QStringLiteral("MEASURE_BIU"), TTrigger::tTypeTrig);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->SOURCE.value(2), QStringLiteral("Before Insert Or Update"));
    EXPECT_TRUE(Lines(m->SCRIPTBEFORE).contains(QStringLiteral("create exception \"E_QUOTE\" 'Can''t ship today' ;")));

    // The key to a unique constraint of two columns is no relation: it stays
    // as one statement of both columns, with its action.
    EXPECT_EQ(m->Relations.Count(), 0);
    for (const TAttribute *a : m->Attributes)
        EXPECT_FALSE(a->IsForeignKey()) << a->Name().toStdString();
    EXPECT_EQ(EntityNamed(*m, QStringLiteral("READING"))->USERTRIGGER,
              (QStringList{QStringLiteral("alter table \"READING\" add constraint \"FK_READING_MEASURE\" foreign key "
                                          "(\"CODE1\", \"CODE2\") references \"MEASURE\"(\"CODE1\", \"CODE2\") on delete cascade"),
                           QStringLiteral("^")}));
    EXPECT_TRUE(Lines(EntityNamed(*m, QStringLiteral("Odd\"Name"))->USERTRIGGER)
                    .startsWith(QStringLiteral("alter table \"Odd\"\"Name\" add constraint \"CK_Odd\"\"Name\" ")));

    // A grant on some columns is no right of the model: it is logged.
    EXPECT_TRUE(m->UserPermissions.Count() == 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Právo U na sloupec MEASURE.PRICE pro U_METER se nenačítá")))
        << log.join(u'\n').toStdString();

    const QString script = GenerateScript(*m, TGenerateOptions{false});
    TScratchDatabase copy(TServerKind::Firebird);
    ASSERT_TRUE(copy.IsReady()) << copy.Error().toStdString();
    const TSqlResult again = copy.Run(script);
    ASSERT_TRUE(again.Ok) << again.Error.toStdString() << "\n" << script.toStdString();
    // The column grant alone does not come back.
    EXPECT_EQ(ComparableMetadata(ExtractMetadata(copy)),
              Without(ComparableMetadata(ExtractMetadata(db)), QStringLiteral("GRANT UPDATE (PRICE) ON MEASURE")));
}

// A database of dialect 1 read as InterBase 4, 5 and 6 dialect 1: the types
// each version knows, and a script of each definition that makes the same
// catalog in a fresh dialect-1 database.
TEST_F(InterbaseServer, Dialect1DatabasesForEachOlderVersion)
{
    const QString script = QStringLiteral(R"(
CREATE DOMAIN D_NAME AS VARCHAR(40) NOT NULL;
CREATE GENERATOR G_ITEM;
CREATE EXCEPTION E_OLD 'Too old';
CREATE TABLE ITEM (
  ITEM_ID INTEGER NOT NULL,
  NAME D_NAME,
  KIND CHAR(2),
  PRICE NUMERIC(9,2),
  WIDE_PRICE NUMERIC(15,2),
  WEIGHT FLOAT,
  MADE DATE,
  NOTE BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_ITEM PRIMARY KEY (ITEM_ID)
);
CREATE TABLE PART (
  PART_ID INTEGER NOT NULL,
  ITEM_ID INTEGER,
  CONSTRAINT PK_PART PRIMARY KEY (PART_ID),
  CONSTRAINT FK_PART_ITEM FOREIGN KEY (ITEM_ID) REFERENCES ITEM (ITEM_ID)
);
CREATE INDEX IX_ITEM_KIND ON ITEM (KIND);
)");
    TScratchDatabase db(TServerKind::Firebird);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    QString error;
    ASSERT_TRUE(MakeDialect1(db, error)) << error.toStdString();
    const TSqlResult made = RunDialect1(db, script);
    ASSERT_TRUE(made.Ok) << made.Error.toStdString();

    const QStringList original = ComparableMetadata(ExtractMetadata(db));

    struct Version
    {
        int index;
        qint32 databaseId, dateType;
    };
    // The definitions differ in what the script of this catalog does not
    // use: a script is run only when it is not one run already.
    QSet<QString> scripts;
    for (const Version &v : {Version{0, 10, 70}, Version{1, 80, 70}, Version{2, 130, 76}}) {
        SCOPED_TRACE(v.databaseId);
        TModel *m = ReadWithWizard(db, v.index);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->DATABASEID, v.databaseId);
        EXPECT_EQ(AttributeOf(*m, QStringLiteral("ITEM"), QStringLiteral("MADE"))->DATATYPEID, v.dateType);
        // Dialect 1 keeps NUMERIC(15,2) as a double with a scale.
        const TAttribute *wide = AttributeOf(*m, QStringLiteral("ITEM"), QStringLiteral("WIDE_PRICE"));
        EXPECT_EQ(std::tie(wide->DATATYPEID, wide->LENGTH, wide->DECIMAL), std::make_tuple(100, 15, 2));
        EXPECT_EQ(m->Relations.Count(), 1);
        EXPECT_TRUE(Lines(m->SCRIPTBEFORE).contains(QStringLiteral("create generator G_ITEM ;")));

        const QString generated = GenerateScript(*m, TGenerateOptions{false});
        if (scripts.contains(generated))
            continue;
        scripts.insert(generated);
        TScratchDatabase copy(TServerKind::Firebird);
        ASSERT_TRUE(copy.IsReady()) << copy.Error().toStdString();
        ASSERT_TRUE(MakeDialect1(copy, error)) << error.toStdString();
        const TSqlResult again = RunDialect1(copy, generated);
        ASSERT_TRUE(again.Ok) << again.Error.toStdString() << "\n" << generated.toStdString();
        EXPECT_EQ(ComparableMetadata(ExtractMetadata(copy)), original);
    }
}

TEST_F(InterbaseServer, TablesLeftOutOfARunAndTwoRunsOfOneLogin)
{
    const TScratchDatabase &db = Shop();
    ASSERT_FALSE(HasFailure());
    TRevNatInterbSession session;
    AimAt(session, db, 3);
    QStringList log;
    session.OnLog = [&log](const QString &line) { log << line; };
    session.Login();
    ASSERT_EQ(session.TableCount(), 4);
    for (int i = 0; i < session.TableCount(); ++i)
        EXPECT_TRUE(session.IsSelected(i)) << session.TableName(i).toStdString();
    EXPECT_EQ(log.mid(0, 2), (QStringList{QStringLiteral("Připojuji se k databázi"), QStringLiteral("Připojeno k databázi")}));
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{QStringLiteral("Odpojuji se od databáze"), QStringLiteral("Odpojeno od databáze")}));

    // Tables in name order: CUSTOMER, ORDERS, ORDER_LINE, PRODUCT.
    session.SetSelected(1, false);
    TModel *first = session.Run();
    TModel *second = nullptr;
    session.SetSelected(1, true);
    second = session.Run();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Entities.Count(), 3);
    EXPECT_EQ(EntityNamed(*first, QStringLiteral("ORDERS")), nullptr);
    // Without ORDERS its relations are gone, and its trigger with them.
    EXPECT_EQ(first->Relations.Count(), 1);
    EXPECT_EQ(first->Triggers.FindByName(QStringLiteral("ORDERS_BI"), TTrigger::tTypeTrig), nullptr);
    EXPECT_EQ(second->Entities.Count(), 4);
    // The places keep the count of the tables left out: the fourth table
    // (p = 3) sits at left 280, top 85.
    EXPECT_EQ(EntityNamed(*first, QStringLiteral("PRODUCT"))->POSITION, QPoint(280, 85));
    EXPECT_EQ(session.State(), TWizardState::LoggedIn);

    session.Logout();
    EXPECT_EQ(session.TableCount(), 0);
    EXPECT_EQ(session.State(), TWizardState::LoggedOut);
}

TEST_F(InterbaseServer, AFailedLoginLeavesTheWizardLoggedOutWithoutDisconnecting)
{
    UseTestFirebird();
    QTemporaryDir dir;
    TRevNatInterbSession session;
    session.DatabasePath = dir.filePath(QStringLiteral("missing.fdb"));
    session.UserName = FirebirdUser();
    QStringList log;
    std::vector<TWizardState> states;
    session.OnLog = [&log](const QString &line) { log << line; };
    session.OnStateChange = [&states](TWizardState s) { states.push_back(s); };
    EXPECT_THROW(session.Login(), EConnectionError);
    EXPECT_EQ(session.State(), TWizardState::LoggedOut);
    EXPECT_EQ(states, (std::vector<TWizardState>{TWizardState::Busy, TWizardState::LoggedOut}));
    // The connection never opened: nothing to disconnect.
    EXPECT_EQ(log, QStringList{QStringLiteral("Připojuji se k databázi")});
    EXPECT_EQ(session.TableCount(), 0);
    EXPECT_TRUE(kept.Models.empty());
}

// A run whose model cannot be bound (its definition is missing) fails with
// the model's own message, leaves no model anywhere and the wizard logged
// in for another run.
TEST_F(InterbaseServer, AFailedRunLeavesNoModel)
{
    const TScratchDatabase &db = Shop();
    ASSERT_FALSE(HasFailure());
    TRevNatInterbSession session;
    AimAt(session, db, 3);
    session.Login();
    TDefinitionStore empty;
    TDefaultDocumentSettings without;
    without.DefinitionList = &empty.Definitions;
    setDocumentSettings(&without);
    try {
        session.Run();
        ADD_FAILURE() << "the run made a model";
    } catch (const EBrindleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Šablony pro databázi s ID 120 neexistují"));
    }
    setDocumentSettings(&ShippedSettings());
    EXPECT_TRUE(kept.Models.empty());
    EXPECT_EQ(session.State(), TWizardState::LoggedIn);
    EXPECT_NE(session.Run(), nullptr);
}
