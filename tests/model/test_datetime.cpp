// OLE dates and the fixed text forms of the XML files.
#include "model/datetime.h"
#include "qt_gtest_print.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// 9 March 2004 07:05:03
const TDateTime kSample = 38055.0 + (7 * 3600 + 5 * 60 + 3) / 86400.0;

} // namespace

// Each row is checked in both directions. For negative values the whole part picks the day and the
// size of the fraction gives the time: -1.25 is one day before 30 December 1899 plus a quarter
// day, so 29 December at 6:00.
TEST(DateTime, DecodeAndEncode)
{
    struct Case
    {
        TDateTime value;
        QDate date;
        QTime time;
    };
    const Case cases[] = {
        {0.0, {1899, 12, 30}, {0, 0}},
        {kSample, {2004, 3, 9}, {7, 5, 3}},
        {2.5, {1900, 1, 1}, {12, 0}},
        {-1.25, {1899, 12, 29}, {6, 0}}, // before the epoch the time still counts forward
        {-700.5, {1898, 1, 29}, {12, 0}},
        {2958465.0, {9999, 12, 31}, {0, 0}},
        {-657434.0, {100, 1, 1}, {0, 0}},
        {1.0 - 1e-12, {1899, 12, 31}, {0, 0}}, // rounds up to the next midnight
    };
    for (const Case &c : cases) {
        QDate date;
        QTime time;
        ASSERT_TRUE(DecodeDateTime(c.value, date, time)) << c.value;
        EXPECT_EQ(date, c.date) << c.value;
        EXPECT_EQ(time, c.time) << c.value;
        // The tolerance is needed by the last row: it decodes to midnight of the 31st, which
        // encodes to 1.0 and not to 1.0 - 1e-12.
        EXPECT_NEAR(EncodeDateTime(c.date, c.time), c.value, 1e-9) << c.value;
    }
    // The last two values lie one day outside the accepted range, whose ends 2958465 and -657434
    // are rows of the table above.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -1e18, 1e18, 2958466.0, -657435.0}) {
        QDate date(2000, 1, 1);
        QTime time;
        EXPECT_FALSE(DecodeDateTime(bad, date, time)) << bad;
        // A refused value must leave the caller's date as it was.
        EXPECT_EQ(date, QDate(2000, 1, 1));
        EXPECT_FALSE(DateTimeToQDateTime(bad).isValid());
        EXPECT_TRUE(FormatFixedDate(bad).isEmpty());
    }
}

TEST(DateTime, QDateTimeInLocalTime)
{
    const QDateTime local(QDate(2004, 3, 9), QTime(7, 5, 3), Qt::LocalTime);
    EXPECT_NEAR(QDateTimeToDateTime(local), kSample, 1e-9);
    EXPECT_EQ(DateTimeToQDateTime(kSample), local);
    // An invalid QDateTime converts to 0.0, the same number as midnight of 30 December 1899, so
    // the result alone cannot tell the two apart.
    EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0.0);
}

TEST(DateTime, FixedFormsIgnoreTheLocale)
{
    // A default-constructed QLocale holds the current default. It is put back after the loop so
    // that tests run later in the process are not affected; the loop uses EXPECT only, so a failed
    // check does not skip that.
    const QLocale before;
    for (const char *name : {"cs_CZ", "de_DE", "en_US", "ar_EG", "C"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(FormatFixedDate(kSample), QStringLiteral("3/9/2004")) << name;
        EXPECT_EQ(FormatFixedTime(kSample), QStringLiteral("7:05:03")) << name;
        EXPECT_EQ(FormatFixedTime(0.75), QStringLiteral("18:00:00")) << name;
        // The year is padded to four digits, while month and day are not.
        EXPECT_EQ(FormatFixedDate(-657434.0), QStringLiteral("1/1/0100")) << name;
        TDateTime date = 0;
        TDateTime time = 0;
        EXPECT_TRUE(ParseFixedDate(u"3/9/2004", date)) << name;
        EXPECT_TRUE(ParseFixedTime(u"7:05:03", time)) << name;
        EXPECT_NEAR(date + time, kSample, 1e-9) << name;
    }
    QLocale::setDefault(before);
}

TEST(DateTime, ParseFixedForms)
{
    struct Case
    {
        const char16_t *text;
        bool ok;
        TDateTime value;
    };
    // The order is month, day, year. 29 February 2004 is 38046, nine days before the sample's
    // 38055.
    const Case dates[] = {
        {u"3/9/2004", true, 38055},   {u"03/09/2004", true, 38055}, {u" 3/9/2004 ", true, 38055},
        {u"12/30/1899", true, 0},     {u"12/29/1899", true, -1},    {u"2/29/2004", true, 38046},
        {u"2/30/2004", false, 0},     {u"13/1/2004", false, 0},     {u"0/1/2004", false, 0},
        {u"3/9", false, 0},           {u"3/9/2004/1", false, 0},    {u"2004-03-09", false, 0},
        {u"9.3.2004", false, 0},      {u"3/9/20045", false, 0},     {u"a/9/2004", false, 0},
        {u"3//2004", false, 0},       {u"", false, 0},              {u"-3/9/2004", false, 0},
    };
    for (const Case &c : dates) {
        // 123 is none of the expected results, so finding it afterwards shows that a failed parse
        // did not touch the output.
        TDateTime value = 123;
        EXPECT_EQ(ParseFixedDate(c.text, value), c.ok) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(value, c.ok ? c.value : 123) << QString::fromUtf16(c.text).toStdString();
    }
    // Seconds may be left out, but hour and minute may not: "12:30" gives 0.5 + 1800 / 86400, and
    // "7" is refused.
    const Case times[] = {
        {u"7:05:03", true, (7 * 3600 + 5 * 60 + 3) / 86400.0},
        {u"0:00:00", true, 0},
        {u"23:59:59", true, 86399 / 86400.0},
        {u"7:5:3", true, (7 * 3600 + 5 * 60 + 3) / 86400.0},
        {u"12:30", true, 0.5 + 30 * 60 / 86400.0},
        {u"24:00:00", false, 0},
        {u"7:60:00", false, 0},
        {u"7:05:03 PM", false, 0},
        {u"7", false, 0},
        {u"7:05:03:01", false, 0},
        {u"7.05.03", false, 0},
    };
    for (const Case &c : times) {
        TDateTime value = 123;
        EXPECT_EQ(ParseFixedTime(c.text, value), c.ok) << QString::fromUtf16(c.text).toStdString();
        if (c.ok)
            EXPECT_NEAR(value, c.value, 1e-12) << QString::fromUtf16(c.text).toStdString();
        else
            EXPECT_EQ(value, 123);
    }
}
