// The connection strings of the setup dialogs: composed and read back,
// and the database aliases of Firebird's configuration.

#include "connections/conn_strings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ConnectionStrings, FirebirdAndInterBaseFormsComposeAndParseBack)
{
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
        const TIbTarget back = ParseIbConString(QString::fromLatin1(c.text));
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
    f.close();
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("employee.fdb"), QStringLiteral("$(dir_sampleDb)/employee.fdb")},
        {QStringLiteral("employee"), QStringLiteral("$(dir_sampleDb)/employee.fdb")},
        {QStringLiteral("security.db"), QStringLiteral("$(dir_secDb)/security3.fdb")},
        {QStringLiteral("sales"), QStringLiteral("/srv/db/sales.fdb")},
        {QStringLiteral("x"), QStringLiteral("/srv/db/with space.fdb")},
    };
    EXPECT_EQ(ReadFirebirdAliases(path), expected);
    EXPECT_TRUE(ReadFirebirdAliases(dir.filePath(QStringLiteral("none.conf"))).isEmpty());
}

TEST(ConnectionStrings, InformixKeywordsKeepValuesWithBlanks)
{
    const QString text = ComposeInformixConString(QStringLiteral("ol_srv"), QStringLiteral("db host"), QString(),
                                                  QStringLiteral("onsoctcp"), QStringLiteral("stores demo"));
    EXPECT_EQ(text, QStringLiteral("SERVER=ol_srv;HOST=db host;PROTOCOL=onsoctcp;DATABASE=stores demo;"));
    EXPECT_EQ(ParseKeywordConString(text),
              (QStringList{QStringLiteral("SERVER=ol_srv"), QStringLiteral("HOST=db host"), QStringLiteral("PROTOCOL=onsoctcp"),
                           QStringLiteral("DATABASE=stores demo")}));
}
