// Triggers, procedures and views: macro expansion with a fixed clock, the
// list's counts and lookups, comparison, script and type-library members.

#include "model/modelclock.h"
#include "model/streamy.h"
#include "model/struct_trigger.h"
#include "model_fixture.h"
#include "qt_print.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Fixes the clock and the locale the date macros are written in.
class TriggerMacros : public ::testing::Test
{
protected:
    // The expected dates and times are in Czech form, so without this they would depend on the
    // locale of the machine running the tests.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia)); }
    // The default locale belongs to the whole process; putting the system one back keeps later
    // tests from inheriting Czech.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // As a fixture member it is built before SetUp and lasts for the whole test body. The
    // one-digit day, month and hour show the padding: 09.03.26 has zeros in front, 7:05:03 has
    // none before the hour.
    TFixedModelClock clock{QDateTime(QDate(2026, 3, 9), QTime(7, 5, 3))};
};

} // namespace

TEST_F(TriggerMacros, NameAndDateMacros)
{
    TTrigger t(nullptr);
    t.SetName(QStringLiteral("T1"));
    // The getter is a member pointer, so one table covers all three expansions. A getter replaces
    // the name macro of its own kind, in any letter case, and leaves a foreign one as written:
    // %TRIGGERNAME% survives GetProcedureSource. The date macros work in all three, while an
    // unknown %Dat% and a doubled percent sign pass through untouched.
    struct Case
    {
        const char *source;
        QString (TTrigger::*getter)() const;
        const char *expected;
    } cases[] = {
        {"create trigger %TriggerName%", &TTrigger::GetTriggerSource, "create trigger T1\r\n"},
        {"create trigger %TRIGGERNAME%", &TTrigger::GetProcedureSource, "create trigger %TRIGGERNAME%\r\n"},
        {"create procedure %procedurename%", &TTrigger::GetProcedureSource, "create procedure T1\r\n"},
        {"create view %ViewName% as", &TTrigger::GetViewSource, "create view T1 as\r\n"},
        {"-- %Date% .. %date%", &TTrigger::GetTriggerSource, "-- 09.03.26 .. 09.03.26\r\n"},
        {"-- %TIME%", &TTrigger::GetViewSource, "-- 7:05:03\r\n"},
        {"-- %now%", &TTrigger::GetProcedureSource, "-- 09.03.26 7:05:03\r\n"},
        {"a\r\nb", &TTrigger::GetTriggerSource, "a\r\nb\r\n"},
        {"100%% %Dat%", &TTrigger::GetTriggerSource, "100%% %Dat%\r\n"},
    };
    for (const Case &c : cases) {
        t.SOURCE = TextToLines(QString::fromUtf8(c.source));
        // The result is the stored lines put together again with a line end after each, so a
        // source without a final line end gains one.
        EXPECT_EQ((t.*c.getter)(), QString::fromUtf8(c.expected)) << c.source;
    }
    // Names are not cut short.
    t.SetName(QString(300, QLatin1Char('n')));
    t.SOURCE = {QStringLiteral("%TRIGGERNAME%")};
    // 300 characters of name plus the two of the line end.
    EXPECT_EQ(t.GetTriggerSource().size(), 302);
}

TEST_F(TriggerMacros, ClockCanBeSetAndRestored)
{
    EXPECT_EQ(ModelClock(), QDateTime(QDate(2026, 3, 9), QTime(7, 5, 3)));
    // An empty date and time drops the fixed clock and returns to the real one. The minute allowed
    // below covers the gap between the two readings.
    SetModelClock({});
    EXPECT_GE(ModelClock(), QDateTime::currentDateTime().addSecs(-60));
}

TEST(Trigger, NewObjectIsAnEnabledTriggerWithoutEntity)
{
    TTrigger t(nullptr);
    EXPECT_EQ(t.TYPE, TTrigger::tTypeTrig);
    EXPECT_TRUE(t.ENABLED);
    EXPECT_EQ(t.ENTITYID, 0);
    EXPECT_TRUE(t.SOURCE.isEmpty());
}

TEST(Trigger, ListCountsAndFindsByKind)
{
    TFakeModel model;
    TList_Triggry list(&model);
    // Row order matters: the lookups below address the two rows named X by their positions, 6 for
    // the procedure and 7 for the view.
    struct Row
    {
        const char *name;
        quint8 kind;
        qint32 entity;
        bool enabled;
    } rows[] = {
        {"T1", 0, 5, true}, {"T2", 0, 5, false}, {"T3", 0, 6, true}, {"P1", 1, 5, true},
        {"P2", 1, 0, false}, {"V1", 2, 0, true}, {"X", 1, 0, true}, {"X", 2, 0, true},
    };
    for (const Row &r : rows) {
        auto *t = list.AddNewItem();
        t->SetName(QString::fromLatin1(r.name));
        t->TYPE = r.kind;
        t->ENTITYID = r.entity;
        t->ENABLED = r.enabled;
    }
    // Without the flag only enabled objects count. Kind 0 has T1, T2 and T3 with T2 disabled, so 2
    // without it and 3 with it; kind 1 loses P2 the same way.
    struct Count
    {
        int kind;
        bool all;
        int expected;
    } counts[] = {{0, false, 2}, {0, true, 3}, {1, false, 2}, {1, true, 3}, {2, false, 2}, {3, true, 0}};
    for (const Count &c : counts)
        EXPECT_EQ(list.CountByType(c.kind, c.all), c.expected) << c.kind << c.all;
    // A procedure with an entity is no trigger of it; disabled triggers count.
    EXPECT_EQ(list.CountEntityTriggers(5), 2);
    // Four rows have entity 0, but they are procedures and views, so none counts as a trigger.
    EXPECT_EQ(list.CountEntityTriggers(0), 0);
    // A name may repeat across kinds, so a lookup needs both. It is case-sensitive, and T1 asked
    // for as a procedure is not found.
    EXPECT_EQ(list.FindByName(QStringLiteral("X"), 2), list.GetBase(7));
    EXPECT_EQ(list.FindByName(QStringLiteral("X"), 1), list.GetBase(6));
    EXPECT_EQ(list.FindByName(QStringLiteral("x"), 1), nullptr);
    EXPECT_EQ(list.FindByName(QStringLiteral("T1"), 1), nullptr);
    EXPECT_EQ(list.GetXmlTag(), QStringLiteral("LISTTRIGGERS"));
}

TEST(Trigger, IsEqualToComparesEverySavedField)
{
    TTrigger a(nullptr);
    a.SetID(3);
    a.SetName(QStringLiteral("T"));
    a.SOURCE = {QStringLiteral("begin"), QStringLiteral("end")};
    struct Case
    {
        const char *what;
        void (*change)(TTrigger &);
    } cases[] = {
        {"entity", [](TTrigger &t) { t.ENTITYID = 1; }},
        {"source line", [](TTrigger &t) { t.SOURCE[1] = QStringLiteral("end;"); }},
        {"source length", [](TTrigger &t) { t.SOURCE << QString(); }},
        {"enabled", [](TTrigger &t) { t.ENABLED = false; }},
        {"kind", [](TTrigger &t) { t.TYPE = 1; }},
        {"name", [](TTrigger &t) { t.SetName(QStringLiteral("U")); }},
    };
    for (const Case &c : cases) {
        // A fresh copy per case leaves the one change as the only difference. The check before the
        // change also proves that Assign carries over what IsEqualTo looks at.
        TTrigger b(nullptr);
        b.Assign(a);
        EXPECT_TRUE(a.IsEqualTo(b)) << c.what;
        c.change(b);
        EXPECT_FALSE(a.IsEqualTo(b)) << c.what;
    }
}

TEST(Trigger, ScriptAndTypeLibraryMembers)
{
    TFakeModel model;
    TTrigger t(&model);
    t.SOURCE = {QStringLiteral("%TRIGGERNAME%")};
    // Source reads the text as stored, without expansion.
    EXPECT_EQ(CallByName(t, QStringLiteral("Source"), DISPATCH_PROPERTYGET),
              TVariant(QStringLiteral("%TRIGGERNAME%\r\n")));
    CallByName(t, QStringLiteral("Source"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("a\nb"))});
    EXPECT_EQ(t.SOURCE, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Only the put through the script counts; the direct write to SOURCE at the start did not
    // touch the counter.
    EXPECT_EQ(model.modified, 1);

    int id = 0;
    ASSERT_EQ(t.GetIDsOfNames(QStringLiteral("TypeTrigger"), id), S_OK);
    // The direct Invoke calls below use this number, so changing it breaks callers that bind by
    // number.
    EXPECT_EQ(id, 5);
    // No range check beyond the byte: 3 is stored as given.
    EXPECT_EQ(t.Invoke(5, DISPATCH_PROPERTYPUT, {TVariant(3)}, nullptr), S_OK);
    EXPECT_EQ(t.TYPE, 3);
    TVariant r;
    t.Invoke(5, DISPATCH_PROPERTYGET, {}, &r);
    EXPECT_EQ(r, TVariant(3));
    // A value the byte cannot hold is refused, not cut to its low byte.
    struct Case
    {
        const char *how;
        std::function<void()> put;
    } refused[] = {
        {"type library", [&] { t.Invoke(5, DISPATCH_PROPERTYPUT, {TVariant(258)}, nullptr); }},
        {"script", [&] { CallByName(t, QStringLiteral("Type"), DISPATCH_PROPERTYPUT, {TVariant(-1)}); }},
    };
    for (const Case &c : refused) {
        try {
            c.put();
            ADD_FAILURE() << c.how;
        } catch (const BRAO_Exception &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("mimo rozsah 0..255"))) << qPrintable(e.message());
        }
        EXPECT_EQ(t.TYPE, 3) << c.how;
    }
    TLargeMemoryStream s;
    // Field 1003 is the kind, kept in the stream as a full integer, so the reader needs the same
    // range check as the setters. It fails with a stream error and leaves the old kind in place.
    WriteStreamInteger(s, 258);
    s.setPosition(0);
    EXPECT_THROW(t.ReadSstField(s, 1003), EStreamError);
    EXPECT_EQ(t.TYPE, 3);

    t.Invoke(6, DISPATCH_PROPERTYPUT, {TVariant(false)}, nullptr);
    EXPECT_FALSE(t.ENABLED);
    t.Invoke(6, DISPATCH_PROPERTYGET, {}, &r);
    EXPECT_EQ(r, TVariant(false));
}

TEST(Trigger, ReadOnlyGuard)
{
    TFakeModel model;
    model.readOnly = true;
    TTrigger t(&model);
    for (const char *member : {"EntityId", "Type"}) {
        try {
            CallByName(t, QString::fromLatin1(member), DISPATCH_PROPERTYPUT, {TVariant(2)});
            ADD_FAILURE() << member;
        } catch (const BRAO_Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Property je readonly"));
        }
    }
    // Both refused puts must leave the defaults behind, not just throw.
    EXPECT_EQ(t.ENTITYID, 0);
    EXPECT_EQ(t.TYPE, 0);
    // The type library's kind and the plain members are not guarded.
    EXPECT_EQ(t.Invoke(5, DISPATCH_PROPERTYPUT, {TVariant(2)}, nullptr), S_OK);
    // The same field that the script's Type was refused above, reached here by its type-library
    // number.
    EXPECT_EQ(t.TYPE, 2);
    CallByName(t, QStringLiteral("Enabled"), DISPATCH_PROPERTYPUT, {TVariant(false)});
    EXPECT_FALSE(t.ENABLED);
}
