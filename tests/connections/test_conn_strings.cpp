// The connection strings of the setup dialogs: composed and read back,
// and the database aliases of Firebird's configuration.

#include "connections/conn_strings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs the connection-string helpers on fixed text, without a dialog or a server. The keyword and
// Firebird forms are tested in both directions, so a composer and its parser have to change
// together: what one writes, the other must read back to the same parts. The alias reader is the
// exception, as it only reads, and it gets a real file in a temporary folder.
TEST(ConnectionStrings, FirebirdAndInterBaseFormsComposeAndParseBack)
{
    // An empty port leaves out its separator as well as its number: "db.example" with "3051" gives
    // "db.example/3051:", without it "db.example:". With no host either, the text is the bare file
    // path.
    const struct
    {
        TIbProtocol protocol;
        const char *host, *port, *file, *text;
    } cases[] = {
        {TIbProtocol::TcpIp, "db.example", "", "/data/x.fdb", "db.example:/data/x.fdb"},
        {TIbProtocol::TcpIp, "db.example", "3051", "/data/x.fdb", "db.example/3051:/data/x.fdb"},
        {TIbProtocol::TcpIp, "localhost", "", "/data/x.fdb", "localhost:/data/x.fdb"},
        {TIbProtocol::TcpIp, "", "", "/data/x.fdb", "/data/x.fdb"},
        {TIbProtocol::TcpIp, "db", "", "employee", "db:employee"},
        {TIbProtocol::NetBeui, "srv", "", "C:\\db\\x.gdb", "\\\\srv\\C:\\db\\x.gdb"},
        {TIbProtocol::NetBeui, "srv", "gds", "C:\\db\\x.gdb", "\\\\srv@gds\\C:\\db\\x.gdb"},
        {TIbProtocol::SpxIpx, "srv", "", "x.gdb", "srv@x.gdb"},
    };
    for (const auto &c : cases) {
        const TIbTarget t{c.protocol, QString::fromLatin1(c.host), QString::fromLatin1(c.port), QString::fromLatin1(c.file)};
        EXPECT_EQ(ComposeIbConString(t), QString::fromLatin1(c.text)) << c.text;
        // The parser gets the text alone and has to tell separators from path characters. In
        // "db.example/3051:/data/x.fdb" the slash before the colon starts the port and the later
        // ones belong to the file; in "\\srv\C:\db\x.gdb" the colon is part of the file, not the
        // end of a host.
        const TIbTarget back = ParseIbConString(QString::fromLatin1(c.text));
        // The protocol has to come from the shape of the text. "\\srv@gds\..." also holds an "@",
        // so the leading backslashes must outweigh it, or the row would read as SpxIpx.
        EXPECT_EQ(back.Protocol, c.protocol) << c.text;
        EXPECT_EQ(back.Host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(back.Port, QString::fromLatin1(c.port)) << c.text;
        EXPECT_EQ(back.File, QString::fromLatin1(c.file)) << c.text;
    }
}

TEST(ConnectionStrings, FirebirdAliasesSkipCommentsAndSettingBlocks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("databases.conf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The brace that opens a settings block appears both on a line of its own and at the end of an
    // alias line. The settings inside have the same "name = value" shape as aliases, so only
    // tracking the braces keeps RemoteAccess out of the list.
    f.write("# Firebird databases\n"
            "employee.fdb = $(dir_sampleDb)/employee.fdb\n"
            "employee = $(dir_sampleDb)/employee.fdb   # the sample\n"
            "\n"
            "security.db = $(dir_secDb)/security3.fdb\n"
            "{\n"
            "    RemoteAccess = false\n"
            "    DefaultDbCachePages = 50\n"
            "}\n"
            "sales = /srv/db/sales.fdb {\n"
            "    DataTypeCompatibility = 3.0\n"
            "}\n"
            "   # commented = /nowhere.fdb\n"
            "x = /srv/db/with space.fdb\n");
    // Closing flushes the buffered text, which the reader then opens by path.
    f.close();
    // List equality also checks the order, which is that of the file. The $(...) macros stay
    // unexpanded, two aliases may share one database, and a blank inside a path is kept while a
    // trailing comment is cut.
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("employee.fdb"), QStringLiteral("$(dir_sampleDb)/employee.fdb")},
        {QStringLiteral("employee"), QStringLiteral("$(dir_sampleDb)/employee.fdb")},
        {QStringLiteral("security.db"), QStringLiteral("$(dir_secDb)/security3.fdb")},
        {QStringLiteral("sales"), QStringLiteral("/srv/db/sales.fdb")},
        {QStringLiteral("x"), QStringLiteral("/srv/db/with space.fdb")},
    };
    EXPECT_EQ(ReadFirebirdAliases(path), expected);
    // A missing configuration file means no aliases, not an error.
    EXPECT_TRUE(ReadFirebirdAliases(dir.filePath(QStringLiteral("none.conf"))).isEmpty());
}

TEST(ConnectionStrings, InformixKeywordsKeepValuesWithBlanks)
{
    const QString text = ComposeInformixConString(QStringLiteral("ol_srv"), QStringLiteral("db host"), QString(),
                                                  QStringLiteral("onsoctcp"), QStringLiteral("stores demo"));
    // The empty third argument leaves no keyword behind, and each pair ends with a semicolon, the
    // last one too.
    EXPECT_EQ(text, QStringLiteral("SERVER=ol_srv;HOST=db host;PROTOCOL=onsoctcp;DATABASE=stores demo;"));
    // The final semicolon must not produce an empty fifth item.
    EXPECT_EQ(ParseKeywordConString(text),
              (QStringList{QStringLiteral("SERVER=ol_srv"), QStringLiteral("HOST=db host"), QStringLiteral("PROTOCOL=onsoctcp"),
                           QStringLiteral("DATABASE=stores demo")}));
}

TEST(ConnectionStrings, KeywordPairsFollowOdbcBraceRules)
{
    struct Row
    {
        const char *text;
        QList<TConStringPair> pairs;
        const char *joined;  // JoinConStringPairs of the pairs
    };
    // The third member records whether the item had an "=". The lone word "sample" has false
    // there, which lets joining write it back without one.
    const auto p = [](const char *key, const char *value) {
        return TConStringPair{QString::fromUtf8(key), QString::fromUtf8(value), true};
    };
    // Inside braces a semicolon is plain text and "}}" stands for one "}", so "{x}}y}" reads as
    // "x}y". Outside them the key is trimmed but the value keeps its blanks, and an empty item
    // between two semicolons is skipped.
    const Row rows[] = {
        {"DSN=pg;UID=me;PWD=x", {p("DSN", "pg"), p("UID", "me"), p("PWD", "x")}, "DSN=pg;UID=me;PWD=x"},
        {"PWD={a;b};UID=me", {p("PWD", "a;b"), p("UID", "me")}, "PWD={a;b};UID=me"},
        {"PWD={x}}y};DSN=d;", {p("PWD", "x}y"), p("DSN", "d")}, "PWD={x}}y};DSN=d"},
        {" Server = db host ;;Database=a=b", {p("Server", " db host "), p("Database", "a=b")},
         "Server={ db host };Database=a=b"},
        {"PWD={unclosed;rest", {p("PWD", "unclosed;rest")}, "PWD={unclosed;rest}"},
        {"sample", {TConStringPair{QStringLiteral("sample"), QString(), false}}, "sample"},
        {"PWD={};X=ž", {p("PWD", ""), p("X", "ž")}, "PWD=;X=ž"},
        {"", {}, ""},
    };
    for (const Row &row : rows) {
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(SplitConStringPairs(text), row.pairs) << row.text;
        const QString joined = JoinConStringPairs(row.pairs);
        // The joined text may differ from the input: an unclosed brace gets closed, "{}" becomes
        // nothing, and a value with outer blanks gains braces to protect them.
        EXPECT_EQ(joined, QString::fromUtf8(row.joined)) << row.text;
        // Whatever the spelling, splitting the joined text again must give the same pairs.
        EXPECT_EQ(SplitConStringPairs(joined), row.pairs) << row.text;
    }
}
