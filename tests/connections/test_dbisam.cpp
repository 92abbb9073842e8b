// The DBISAM kinds' catalog command language over an engine the tests
// fill: which texts are which command and name which table, the answers of
// the four commands as tables of rows, the character-set texts, and the
// password prompt's three tries.

#include "connections/dbisam_query.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tables by name; a table with a password is encrypted and opens only
// when the session holds that password.
class TFakeDBISAMEngine : public IDBISAMEngine
{
public:
    // Keyed by bare table name, without folder or extension. A non-empty Password in the entry is
    // what makes a table encrypted here.
    std::map<QString, TDBISAMTableInfo> Tables;
    QStringList ServerNames;
    QStringList SessionPasswords;
    QStringList Reads, Opened;
    bool Open = false;

    QStringList ServerTables() override { return ServerNames; }
    // Has three outcomes: false for an unknown or unencrypted table, true for an encrypted one
    // whose password the session holds, and an exception when it does not. The SHOW TABLES test
    // relies on the last, as its table "secret" must still be listed as encrypted.
    bool ReadEncrypted(const QString &table) override
    {
        Reads << table;
        // Reduces a table given with its folder to the name used as key. OpenTable looks the name
        // up as given.
        const QString name = QFileInfo(table).fileName();
        const auto it = Tables.find(name);
        if (it == Tables.end())
            return false;
        if (!it->second.Password.isEmpty() && !SessionPasswords.contains(it->second.Password))
            throw EDBISAMError(DBISAMErrorNoPassword, QStringLiteral("Heslo tabulky %1 chybí").arg(name));
        return !it->second.Password.isEmpty();
    }
    // Unlike ReadEncrypted, an unknown table is an error here. Both checks come before the open
    // flag is set, so a refused table never counts as open.
    TDBISAMTableInfo OpenTable(const QString &table) override
    {
        const auto it = Tables.find(table);
        if (it == Tables.end())
            throw EDBISAMError(11010, QStringLiteral("Tabulka %1 neexistuje").arg(table));
        if (!it->second.Password.isEmpty() && !SessionPasswords.contains(it->second.Password))
            throw EDBISAMError(DBISAMErrorNoPassword, QStringLiteral("Heslo tabulky %1 chybí").arg(table));
        Opened << table;
        Open = true;
        return it->second;
    }
    void CloseTable() override { Open = false; }
    bool TableOpen() const override { return Open; }
    void AddPassword(const QString &password) override { SessionPasswords << password; }
    // Removes every copy, so a password added twice is gone after one call.
    void RemovePassword(const QString &password) override { SessionPasswords.removeAll(password); }
};

// Answers the prompts from a list (an empty optional cancels) and counts
// the wrong-password messages.
class TFakePrompt : public IDBISAMPasswordPrompt
{
public:
    // Used in order, one per prompt. Running out counts as a cancel, so a prompt too many ends the
    // asking instead of reading past the list.
    std::vector<std::optional<QString>> Answers;
    int Asked = 0, Invalid = 0;
    // Returns false for a cancel and leaves typed untouched. Asked goes up in both branches, so it
    // counts prompts shown rather than answers given.
    bool AskPassword(const QString &, QString &typed) override
    {
        // The bounds test has to come first, because the second operand indexes the list.
        if (size_t(Asked) >= Answers.size() || !Answers[size_t(Asked)]) {
            ++Asked;
            return false;
        }
        typed = *Answers[size_t(Asked++)];
        return true;
    }
    void ShowInvalidPassword() override { ++Invalid; }
};

// Sample table behind most tests here. It is encrypted, so a query needs "tajne" in the session or
// from the prompt, and its contents touch the special cases of the expected rows.
TDBISAMTableInfo Customers()
{
    TDBISAMTableInfo t;
    t.BlobBlockSize = 512;
    t.Description = QStringLiteral("Zákazníci");
    t.UserMinorVersion = 2;
    t.UserMajorVersion = 1;
    t.Password = QStringLiteral("tajne");
    t.Fields = {{1, QStringLiteral("ID"), 5, 4, true, QString(), QStringLiteral("1"), QString(), 0, QString()},
                {2, QStringLiteral("NAME"), 1, 40, false, QStringLiteral("'?'"), QString(), QString(), 1, QStringLiteral("Jméno")}};
    // One index for each type letter: PK is primary and gives "P", BY_NAME is unique over one
    // field and gives "U", BY_BOTH is unique over two fields and gives "I".
    t.Indexes = {{QStringLiteral("PK"), QStringLiteral("ID"), true, true, false, false, 0},
                 {QStringLiteral("BY_NAME"), QStringLiteral("NAME"), false, true, true, true, 2},
                 {QStringLiteral("BY_BOTH"), QStringLiteral("NAME;ID"), false, true, false, false, 0}};
    // Two fields, so the full-text index answers with two rows, numbered 0 and 1.
    t.FullTextFields = QStringLiteral("NAME;NOTE");
    t.StopWords = {QStringLiteral("a"), QStringLiteral("the")};
    // Blank, tab and comma come out as #32+#9+"," because only the comma can stand inside quotes.
    t.SpaceChars = QStringLiteral(" \t,");
    t.IncludeChars = QStringLiteral("abc\"");
    return t;
}

// All values of a result, row by row, as text.
QStringList Rows(TBRAO_QueryDBISAM &q)
{
    QStringList rows;
    // Reads from the current row and leaves the query at its end, so a second call without
    // reopening would return nothing.
    for (; !q.GetEof(); q.Next()) {
        QStringList values;
        for (const QString &column : q.Results().Columns()) {
            const TVariant v = q.GetFieldValue(column);
            // Booleans become T or F and integers decimal digits; the rest goes through AsString.
            values << (v.Type() == BRST_BOOL ? (v.AsBool() ? QStringLiteral("T") : QStringLiteral("F"))
                       : v.Type() == BRST_INT ? QString::number(v.AsInt())
                                              : v.AsString());
        }
        // An empty value leaves nothing between its bars, so a row ending in "|" has an empty last
        // column.
        rows << values.join(u'|');
    }
    return rows;
}

} // namespace

TEST(DBISAMCommands, TextsAreRecognisedWithTheirTableNames)
{
    // Blanks outside quotes are dropped, so "cust omer" names customer, while quoted ones stay. A
    // doubled quote is no escape: 'it''s' is two quoted pieces, "it" and "s", which join to "its".
    // Inside double quotes a single quote is an ordinary character, and quoting may start in the
    // middle of a name, after a path.
    const struct
    {
        const char *text;
        TDBISAMCommand command;
        const char *table;
    } cases[] = {
        {"SHOW TABLES", TDBISAMCommand::ShowTables, ""},
        {"show\t  tables", TDBISAMCommand::ShowTables, ""},
        {"SHOW TABLE INFO FROM customer", TDBISAMCommand::ShowTableInfo, "customer"},
        {"show columns from customer", TDBISAMCommand::ShowColumns, "customer"},
        {"  Show Index From  cust omer ", TDBISAMCommand::ShowIndex, "customer"},
        {"SHOW COLUMNS FROM \"order items\"", TDBISAMCommand::ShowColumns, "order items"},
        {"SHOW COLUMNS FROM 'it''s'", TDBISAMCommand::ShowColumns, "its"},
        {"SHOW COLUMNS FROM \"it's here\"", TDBISAMCommand::ShowColumns, "it's here"},
        {"SHOW COLUMNS FROM c:\\data\\\"my table\"", TDBISAMCommand::ShowColumns, "c:\\data\\my table"},
        // Anything else is no command and names no table.
        {"SELECT * FROM customer", TDBISAMCommand::None, ""},
        {"SHOW", TDBISAMCommand::None, ""},
        {"", TDBISAMCommand::None, ""},
    };
    for (const auto &c : cases) {
        const TDBISAMCommandText r = RecogniseDBISAMCommand(QString::fromUtf8(c.text));
        EXPECT_EQ(r.Command, c.command) << c.text;
        EXPECT_EQ(r.TableName, QString::fromUtf8(c.table)) << c.text;
    }
}

TEST(DBISAMCommands, CharacterSetsAreWrittenAsTextExpressions)
{
    // Runs of printable characters go in double quotes, while blanks, control characters and the
    // quote itself become "#" and their code, all joined with "+". So a"b gives "a"+#34+"b". The
    // row "!~" holds the first and last printable ASCII characters after the blank, the edges of
    // the quoted range.
    const struct
    {
        QString chars;
        const char *expected;
    } cases[] = {
        {QStringLiteral(" abc\t"), "#32+\"abc\"+#9"},
        {QStringLiteral("abc"), "\"abc\""},
        {QStringLiteral("a\"b"), "\"a\"+#34+\"b\""},
        {QStringLiteral("\"\""), "#34+#34"},
        {QString(), ""},
        {QStringLiteral("!~"), "\"!~\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EncodeCharSet(c.chars), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(DBISAMCommands, ResultsAreNamedColumnsOfRows)
{
    TQueryResults r;
    EXPECT_EQ(r.RowCount(), 0);
    r.AddColumn(QStringLiteral("A"));
    r.AddColumn(QStringLiteral("B"));
    // Column names ignore case, here when writing to "a" and below when reading from "b".
    r.AddValue(QStringLiteral("a"), 1);
    r.AddValue(QStringLiteral("B"), QStringLiteral("x"));
    // Two values in different columns make one row, not two.
    EXPECT_EQ(r.RowCount(), 1);
    EXPECT_EQ(r.GetValue(QStringLiteral("b"), 0).AsString(), QStringLiteral("x"));
    try {
        r.GetValue(QStringLiteral("C"), 0);
        ADD_FAILURE() << "an unknown column answered";
    } catch (const EBrindleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Neznámý název sloupce 'C'."));
    }
    // With one row, index 1 is the first past the end and has to throw.
    EXPECT_THROW(r.GetValue(QStringLiteral("A"), 1), EBrindleError);
}

TEST(DBISAMCommands, TheFourCommandsAnswerFromTheTablesMetadata)
{
    TFakeDBISAMEngine engine;
    engine.Tables[QStringLiteral("customer")] = Customers();
    // The session already holds the password, so none of these commands should prompt; the count
    // after the loop confirms it.
    engine.SessionPasswords << QStringLiteral("tajne");
    TDBISAMTableInfo plain;
    // No full-text fields are set, so SHOW INDEX on this table must give just the primary key row.
    plain.Indexes = {{QStringLiteral("PK"), QStringLiteral("ID"), true, true, false, false, 0}};
    engine.Tables[QStringLiteral("plain")] = plain;
    TFakePrompt prompt;
    TDBISAMPasswords passwords;
    // The flag chooses local folders (true) or the server's table list (false), and the last
    // argument lists the folders. None are needed, because these commands name their table.
    TBRAO_QueryDBISAM q(engine, prompt, passwords, true, {});

    const struct
    {
        const char *text;
        QStringList rows;
    } cases[] = {
        // A table's password is not handed to scripts.
        {"SHOW TABLE INFO FROM customer", {QStringLiteral("512|Zákazníci|2|1|")}},
        {"SHOW COLUMNS FROM customer", {QStringLiteral("1|ID|5|4|T||1||0|"), QStringLiteral("2|NAME|1|40|F|'?'|||1|Jméno")}},
        // A unique index over two fields is "I"; the full-text rows have a
        // type of their own, not the last index's.
        {"SHOW INDEX FROM customer",
         {QStringLiteral("0|PK|ID|P|F|T|1|T|0|F|||"), QStringLiteral("0|BY_NAME|NAME|U|T|F|1|T|2|F|||"),
          QStringLiteral("0|BY_BOTH|NAME|I|F|T|2|T|0|F|||"), QStringLiteral("1|BY_BOTH|ID|I|F|T|2|T|0|F|||"),
          QStringLiteral("0|Full_Text_Index|NAME||F|F|2|F|0|T|a the |#32+#9+\",\"|\"abc\"+#34"),
          QStringLiteral("1|Full_Text_Index|NOTE||F|F|2|F|0|T|a the |#32+#9+\",\"|\"abc\"+#34")}},
        {"SHOW INDEX FROM plain", {QStringLiteral("0|PK|ID|P|F|T|1|T|0|F|||")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        q.SetSQL(QString::fromUtf8(c.text));
        EXPECT_EQ(q.GetSQL(), QString::fromUtf8(c.text));
        // Setting a text that names a table turns prompting on, before anything is opened.
        EXPECT_TRUE(passwords.AskPasswords);
        q.SetActive(true);
        EXPECT_TRUE(q.GetActive());
        EXPECT_EQ(Rows(q), c.rows);
        // The one query object is reused for each command, so it is closed before the next text is
        // set.
        q.SetActive(false);
        EXPECT_FALSE(q.GetActive());
    }
    EXPECT_EQ(prompt.Asked, 0);

    // An unknown text is no command: it does not run the last one again.
    q.SetSQL(QStringLiteral("DROP TABLE customer"));
    EXPECT_EQ(q.Command(), TDBISAMCommand::None);
    // The exception must leave the query inactive, so the rows of the previous command cannot be
    // taken for its answer.
    EXPECT_THROW(q.SetActive(true), EBrindleError);
    EXPECT_FALSE(q.GetActive());
    // A missing table is the engine's error.
    q.SetSQL(QStringLiteral("SHOW COLUMNS FROM nowhere"));
    EXPECT_THROW(q.SetActive(true), EDBISAMError);
    // Opening twice gives the answer once.
    q.SetSQL(QStringLiteral("SHOW COLUMNS FROM customer"));
    q.SetActive(true);
    q.SetActive(true);
    // The second activation neither appends the rows again nor moves the position: two fields, two
    // rows.
    EXPECT_EQ(Rows(q).size(), 2);
}

TEST(DBISAMCommands, ShowTablesListsTheDatFilesOfTheFoldersOrTheServersTables)
{
    QTemporaryDir first, second, empty;
    // The files stay empty, as listing goes by name alone. The upper-case extension must be found
    // too, and the .idx file must be ignored.
    for (const QString &file : {first.filePath(QStringLiteral("customer.dat")), first.filePath(QStringLiteral("ORDERS.DAT")),
                                first.filePath(QStringLiteral("customer.idx")), second.filePath(QStringLiteral("secret.dat"))}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TFakeDBISAMEngine engine;
    TDBISAMTableInfo secret;
    // The session never receives this password, so reading the table's encryption state throws,
    // and the listing has to take that as encrypted.
    secret.Password = QStringLiteral("x");
    engine.Tables[QStringLiteral("secret")] = secret;
    TFakePrompt prompt;
    TDBISAMPasswords passwords;
    // Switched on beforehand, so the check after SetSQL proves that SHOW TABLES turns it off.
    passwords.AskPasswords = true;
    TBRAO_QueryDBISAM local(engine, prompt, passwords, true, {first.path(), empty.path(), second.path()});
    local.SetSQL(QStringLiteral("show tables"));
    EXPECT_FALSE(passwords.AskPasswords);
    local.SetActive(true);
    // Rows follow the order of the folders, and the empty one adds nothing. The folder gets a
    // trailing slash, the table loses its extension but keeps its case, and the last column tells
    // whether it is encrypted. The engine does not know customer or ORDERS, which counts as not
    // encrypted.
    EXPECT_EQ(Rows(local), (QStringList{first.path() + QStringLiteral("/|customer|F"), first.path() + QStringLiteral("/|ORDERS|F"),
                                        second.path() + QStringLiteral("/|secret|T")}));
    // Never a prompt for SHOW TABLES.
    EXPECT_EQ(prompt.Asked, 0);

    // A folder without tables: a result at its end at once.
    TBRAO_QueryDBISAM none(engine, prompt, passwords, true, {empty.path()});
    none.SetSQL(QStringLiteral("SHOW TABLES"));
    none.SetActive(true);
    EXPECT_TRUE(none.GetEof());

    // The names now come from the engine instead of the disk, so the folder column is empty.
    engine.ServerNames = {QStringLiteral("a"), QStringLiteral("secret")};
    TBRAO_QueryDBISAM remote(engine, prompt, passwords, false, {});
    remote.SetSQL(QStringLiteral("SHOW TABLES"));
    remote.SetActive(true);
    EXPECT_EQ(Rows(remote), (QStringList{QStringLiteral("|a|F"), QStringLiteral("|secret|T")}));
}

// At most three prompts; a wrong password is said after each wrong try,
// and a password that opened a table is not asked for again.
TEST(DBISAMCommands, ThePasswordPromptGivesThreeTries)
{
    // The two counts differ after a cancel: it is a prompt shown but not a wrong password, so "a"
    // followed by a cancel gives asked 2 and invalid 1. Three wrong answers give 3 and 3, as the
    // last one is reported too.
    const struct
    {
        const char *what;
        std::vector<std::optional<QString>> answers;
        int asked, invalid;
        bool opens;
    } cases[] = {
        {"right at once", {QStringLiteral("tajne")}, 1, 0, true},
        {"right at the third try", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("tajne")}, 3, 2, true},
        {"wrong three times", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 3, 3, false},
        {"cancelled at once", {std::nullopt}, 1, 0, false},
        {"cancelled after a wrong one", {QStringLiteral("a"), std::nullopt}, 2, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Engine, prompt and password list are new for each row, because a password accepted in
        // one would let the next open without asking.
        TFakeDBISAMEngine engine;
        engine.Tables[QStringLiteral("customer")] = Customers();
        TFakePrompt prompt;
        prompt.Answers = c.answers;
        TDBISAMPasswords passwords;
        TBRAO_QueryDBISAM q(engine, prompt, passwords, true, {});
        q.SetSQL(QStringLiteral("SHOW COLUMNS FROM customer"));
        if (c.opens) {
            EXPECT_NO_THROW(q.SetActive(true));
        } else {
            // Giving up, by cancel or after the third try, lets the engine's own error through to
            // the caller.
            EXPECT_THROW(q.SetActive(true), EDBISAMError);
        }
        EXPECT_EQ(prompt.Asked, c.asked);
        EXPECT_EQ(prompt.Invalid, c.invalid);
        // Wrong passwords do not stay in the session.
        for (const char *wrong : {"a", "b", "c"})
            EXPECT_FALSE(engine.SessionPasswords.contains(QString::fromLatin1(wrong)));
        if (c.opens) {
            // The accepted password is also noted in the list that was passed in, which lives
            // outside the query.
            EXPECT_TRUE(passwords.GoodPasswords.contains(QStringLiteral("tajne")));
            // A second query on the same table asks nothing.
            q.SetActive(false);
            q.SetSQL(QStringLiteral("SHOW INDEX FROM customer"));
            q.SetActive(true);
            // The prompt has no answers left by now, so one more question would raise the count
            // and cancel the open.
            EXPECT_EQ(prompt.Asked, c.asked);
        }
    }
}
