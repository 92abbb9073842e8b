// The recent-files list: order, duplicates, the length limit, the menu
// items it owns, and its section in the user's settings.

#include "sandbox.h"
#include "shell/history.h"
#include "shell/settingskey.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

// Exercises THistoryStringList, a list of file names with the newest on top, first in memory and
// then through the settings. The limit is the caller's own int, which the list consults again
// later, so it must outlive the list. On an addition the list calls its owner back, and the object
// attached there is deleted together with its entry. Saved entries are numbered from 1, the
// newest.
QStringList list(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromUtf8(n);
    return out;
}

TSettingsKey config()
{
    return TSettingsKey(TSettingsKey::User, QStringLiteral("config"));
}

} // namespace

TEST(History, AddingPutsTheNameOnTopAndMovesADuplicateUp)
{
    int max = 5;
    THistoryStringList h(max);
    for (const char *n : {"a.dm2", "b.dm2", "c.dm2"})
        h.AddFile(QString::fromLatin1(n));
    EXPECT_EQ(h.Names(), list({"c.dm2", "b.dm2", "a.dm2"}));
    // Equal after trimming and without letter case: the old entry goes, the
    // new text stands on top.
    EXPECT_EQ(h.AddFile(QStringLiteral(" A.DM2 ")), 2);
    EXPECT_EQ(h.Names(), list({" A.DM2 ", "c.dm2", "b.dm2"}));
}

TEST(History, TheListIsCutToTheLimitReadAtEveryAddition)
{
    int max = 3;
    THistoryStringList h(max);
    for (const char *n : {"1", "2", "3", "4"})
        h.AddFile(QString::fromLatin1(n));
    EXPECT_EQ(h.Names(), list({"4", "3", "2"}));
    max = 1;
    // The value returned fits the index of the last entry left: 2 for three entries in the test
    // above, 0 for one, and -1 when a limit of 0 drops even the new name.
    EXPECT_EQ(h.AddFile(QStringLiteral("5")), 0);
    EXPECT_EQ(h.Names(), list({"5"}));
    max = 0;
    EXPECT_EQ(h.AddFile(QStringLiteral("6")), -1);
    EXPECT_EQ(h.Count(), 0);
}

TEST(History, MenuItemsAreFreedWithTheirEntries)
{
    int max = 2;
    THistoryStringList h(max);
    QStringList notified;
    QList<QObject *> alive;
    h.SetOwnerCallback([&](THistoryStringList &l, const QString &name, int pos) {
        notified << QStringLiteral("%1@%2").arg(name).arg(pos);
        auto *item = new QObject;
        // The destroyed signal takes the object out of alive, so its size counts the items not yet
        // deleted.
        QObject::connect(item, &QObject::destroyed, [&alive, item] { alive.removeAll(item); });
        alive << item;
        l.SetItem(pos, item);
    });
    h.AddFile(QStringLiteral("a"));
    h.AddFile(QStringLiteral("b"));
    EXPECT_EQ(alive.size(), 2);
    h.AddFile(QStringLiteral("a")); // duplicate: its old item goes
    EXPECT_EQ(alive.size(), 2);
    // The list is a, b here; c goes on top and pushes out b, which leaves c, a.
    h.AddFile(QStringLiteral("c")); // beyond the limit: the last item goes
    EXPECT_EQ(alive.size(), 2);
    EXPECT_EQ(h.IndexOfItem(alive.last()), 0);
    EXPECT_EQ(notified, list({"a@0", "b@0", "a@0", "c@0"}));
    // Clearing must come before the test ends: alive is destroyed before h, and an item deleted
    // after that would reach a dead list through its lambda.
    h.Clear();
    EXPECT_TRUE(alive.isEmpty());
}

TEST(History, SavedListComesBackInItsOrderAboveTenEntries)
{
    SettingsSandbox box;
    // Twelve entries reach two-digit numbers, where sorting as text would put 10 before 2.
    int max = 12;
    QStringList names;
    for (int i = 12; i >= 1; --i)
        names.prepend(QStringLiteral("/modely/model %1.dm2").arg(i));
    {
        THistoryStringList h(max);
        // Added from the back, so names[0] comes last and ends on top.
        for (auto it = names.crbegin(); it != names.crend(); ++it)
            h.AddFile(*it);
        ASSERT_EQ(h.Names(), names);
        TSettingsKey key = config();
        ASSERT_TRUE(h.SaveToRegistry(key));
    }
    // "1" holds the most recent file.
    EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("config/History/1")), names[0]);
    EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("config/History/12")), names[11]);
    THistoryStringList loaded(max);
    loaded.LoadFromRegistry(config());
    EXPECT_EQ(loaded.Names(), names);
}

TEST(History, LoadingCutsToTheLimitAndSkipsForeignNames)
{
    SettingsSandbox box;
    box.writeUser("[config]\nhistory\\3=c\nhistory\\1=a\nhistory\\2=b\nhistory\\x=junk\nhistory\\0=zero\n"
                  "history\\4=\n");
    int max = 2;
    THistoryStringList h(max);
    h.LoadFromRegistry(config());
    EXPECT_EQ(h.Names(), list({"a", "b"}));
}

TEST(History, SavingReplacesTheWholeOldSection)
{
    SettingsSandbox box;
    // The new list has one entry, so rewriting number 1 alone would leave old7 to be loaded again.
    box.writeUser("[config]\nHISTORY\\1=old1\nHISTORY\\7=old7\n");
    int max = 5;
    THistoryStringList h(max);
    h.AddFile(QStringLiteral("new"));
    TSettingsKey key = config();
    ASSERT_TRUE(h.SaveToRegistry(key));
    THistoryStringList loaded(max);
    loaded.LoadFromRegistry(config());
    EXPECT_EQ(loaded.Names(), list({"new"}));
}
