/*
 * Gives scripts text, number and date helpers, dialogs and lists of named objects. Registered
 * handlers read the current call's arguments by position, starting at 1, and put a result, if
 * there is one, into the variant they receive. The two format functions walk their pattern once
 * from left to right and carry state along: whether an hour was just written, or which argument
 * comes next. TObjectList stores object pointers without owning them and drops an entry when its
 * object is freed. While sorted, it depends on the sort and the search using the same name order.
 */
#include "scripting/ScriptSysUtils.h"

#include "model/prompt.h"
#include "model/tools.h"
#include "model/datetime.h"
#include "scripting/ReportHtml.h"
#include "scripting/ReportRtf.h"
#include "scripting/ScriptDialogs.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {

// The space and all characters below it count as blank, so tabs, line ends and other control
// characters are trimmed too. A no-break space (0xA0) is kept.
bool isBlankChar(QChar c) { return c.unicode() <= 0x20; }

QString trimLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlankChar(s[i]))
        ++i;
    return s.mid(i);
}

QString trimRight(const QString &s)
{
    // n is the number of characters to keep; a text made only of blanks ends at 0 and gives an
    // empty string.
    qsizetype n = s.size();
    while (n > 0 && isBlankChar(s[n - 1]))
        --n;
    return s.left(n);
}

// Moves only a-z or A-Z, whose two cases lie 32 apart. Accented letters stay as they are, which
// sets LowerCase and UpperCase apart from AnsiLowerCase and AnsiUpperCase.
QString asciiCase(QString s, bool upper)
{
    for (QChar &c : s) {
        if (upper && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
        else if (!upper && c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return s;
}

// The locale's long time without the time zone that Qt's long form adds.
QString longTimeText(const QTime &t)
{
    QString fmt = QLocale().timeFormat(QLocale::LongFormat);
    // Takes the blanks before the zone mark along with it: "HH:mm:ss t" becomes "HH:mm:ss".
    fmt.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return QLocale().toString(t, fmt.trimmed());
}

QString shortDateText(const QDate &d) { return QLocale().toString(d, QLocale::ShortFormat); }

QString dateTimeText(const QDateTime &dt)
{
    QString s = shortDateText(dt.date());
    // A time of exactly midnight is left out, so a value that holds only a date shows no time.
    if (dt.time() != QTime(0, 0))
        s += QLatin1Char(' ') + longTimeText(dt.time());
    return s;
}

// Reads the separator from the locale's short date pattern: "dd.MM.yyyy" gives a dot. The slash is
// the fallback when the pattern has only letters, digits and spaces.
QChar dateSeparator()
{
    for (const QChar c : QLocale().dateFormat(QLocale::ShortFormat))
        if (!c.isLetterOrNumber() && !c.isSpace())
            return c;
    return QLatin1Char('/');
}

QDateTime paramDate(int n) { return DateTimeToQDateTime(TBRAO::ParamDouble(n)); }

// Pads with zeros but never cuts: 7 gives "07" and 123 stays "123".
QString pad2(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

QString FormatScriptDateTime(const QString &format, const QDateTime &value)
{
    const QLocale loc;
    // An empty pattern acts as "c", the short date followed by the long time unless it is
    // midnight.
    const QString f = format.isEmpty() ? QStringLiteral("c") : format;
    const QString lower = f.toLower();
    // The marker usually stands after the hour, so the whole pattern is searched before the walk.
    // Otherwise the hour would already be written in 24-hour form when the marker turned up.
    const bool twelve = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p"))
                        || lower.contains(QLatin1String("ampm"));
    const QDate date = value.date();
    const QTime time = value.time();
    const qsizetype n = f.size();
    QString out;
    // Set by an hour field, carried across literals and separators, and cleared by the other
    // fields. It decides whether m or mm means minutes or the month.
    bool afterHour = false;
    qsizetype i = 0;
    // Counts the repeats of ch from i on and moves i past them, so a case that calls it must not
    // advance i again. It reads the lower-case copy, which makes "DdD" one run of three.
    auto run = [&](QChar ch) {
        qsizetype k = 0;
        while (i + k < n && lower[i + k] == ch)
            ++k;
        i += k;
        return k;
    };
    while (i < n) {
        const QChar c = f[i];
        // Quoted text is copied without its quotes, and a missing closing quote makes the rest of
        // the pattern literal. The continue leaves afterHour untouched, so the mm in hh"h"mm still
        // means minutes.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = f.indexOf(c, i + 1);
            if (j < 0)
                j = n;
            out += f.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        // Starts false for each item, so a case has to ask for the hour to stay in force.
        bool keepHour = false;
        switch (lower[i].unicode()) {
        case 'd': {
            const qsizetype k = run(QLatin1Char('d'));
            // Five letters give the locale's short date, six or more its long date.
            out += k == 1   ? QString::number(date.day())
                   : k == 2 ? pad2(date.day())
                   : k == 3 ? loc.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                   : k == 4 ? loc.dayName(date.dayOfWeek(), QLocale::LongFormat)
                   : k == 5 ? shortDateText(date)
                            : loc.toString(date, QLocale::LongFormat);
            break;
        }
        case 'm': {
            const qsizetype k = run(QLatin1Char('m'));
            // Only one or two letters can mean minutes; mmm and longer runs are month names even
            // right after an hour.
            if (afterHour && k <= 2)
                out += k == 1 ? QString::number(time.minute()) : pad2(time.minute());
            else
                out += k == 1   ? QString::number(date.month())
                       : k == 2 ? pad2(date.month())
                       : k == 3 ? loc.monthName(date.month(), QLocale::ShortFormat)
                                : loc.monthName(date.month(), QLocale::LongFormat);
            break;
        }
        case 'y': {
            const qsizetype k = run(QLatin1Char('y'));
            // One or two letters give the last two digits, 2005 as "05"; three or more give the
            // year with at least four digits.
            out += k <= 2 ? pad2(date.year() % 100) : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            break;
        }
        case 'h': {
            const qsizetype k = run(QLatin1Char('h'));
            int h = time.hour();
            // Hours 0 and 12 both become 12, and 13 becomes 1.
            if (twelve)
                h = h % 12 == 0 ? 12 : h % 12;
            out += k == 1 ? QString::number(h) : pad2(h);
            keepHour = true;
            break;
        }
        case 'n':
            out += run(QLatin1Char('n')) == 1 ? QString::number(time.minute()) : pad2(time.minute());
            break;
        case 's':
            out += run(QLatin1Char('s')) == 1 ? QString::number(time.second()) : pad2(time.second());
            break;
        case 'z':
            // Fewer than three letters print the plain number, so 7 ms is "7"; three or more give
            // "007".
            out += run(QLatin1Char('z')) < 3 ? QString::number(time.msec())
                                             : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
            break;
        case 'a': {
            const bool am = time.hour() < 12;
            if (lower.mid(i, 5) == QLatin1String("am/pm")) {
                // The text comes from f, not from the lower-case copy, so "AM/PM" writes "AM" or
                // "PM" and "am/pm" writes small letters. The offset 3 steps over "am/".
                const QString t = am ? f.mid(i, 2) : f.mid(i + 3, 2);
                out += t;
                i += 5;
            } else if (lower.mid(i, 3) == QLatin1String("a/p")) {
                out += am ? f.mid(i, 1) : f.mid(i + 2, 1);
                i += 3;
            } else if (lower.mid(i, 4) == QLatin1String("ampm")) {
                // This form only marks the place; the words themselves come from the locale.
                out += am ? loc.amText() : loc.pmText();
                i += 4;
            } else {
                // An a that starts no marker is plain text and keeps the hour in force like other
                // literals.
                out += c;
                ++i;
                keepHour = afterHour;
            }
            break;
        }
        case 'c':
            ++i;
            out += dateTimeText(value);
            break;
        case 't':
            out += run(QLatin1Char('t')) == 1 ? loc.toString(time, QLocale::ShortFormat) : longTimeText(time);
            break;
        case '/':
            ++i;
            out += dateSeparator();
            keepHour = afterHour;
            break;
        default:
            // Literals (":" included) keep an hour just written in force, so
            // that "hh:mm" shows minutes.
            out += c;
            ++i;
            keepHour = afterHour;
            break;
        }
        afterHour = keepHour;
    }
    return out;
}

// Each placeholder is read in the order index, minus, width, precision, letter. With "abcdef",
// "%-5.3s" first cuts the text to "abc" and then pads it on the right to "abc  ". On any mismatch
// the function throws, so no partial text is returned.
QString FormatScriptText(const QString &format, const QStringList &args)
{
    const auto bad = [&format]() {
        return BRAO_Exception(QStringLiteral("Formát „%1“ je chybný nebo neodpovídá parametrům").arg(format));
    };
    QString out;
    // Zero-based position of the next argument. An index moves it and later placeholders go on
    // from there: "%1:s %s" with a, b, c gives "b c".
    int next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // A percent sign at the very end has nothing to introduce, so it is an error.
        if (++i >= n)
            throw bad();
        if (format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        auto number = [&]() {
            // -1 means that no digit was found, which differs from a written 0. The limit below
            // stops the number long before it could overflow an int.
            int v = -1;
            while (i < n && format[i].isDigit()) {
                v = (v < 0 ? 0 : v * 10) + format[i].digitValue();
                if (v > 100000)
                    throw bad();
                ++i;
            }
            return v;
        };
        // The first number may be an index or a width; only the colon after it tells which. A
        // colon without a number is an error.
        int width = number();
        if (i < n && format[i] == QLatin1Char(':')) {
            if (width < 0)
                throw bad();
            next = width;
            ++i;
            // Forgets the index, so that in "%0:5s" the 5 is read afresh as the width.
            width = -1;
        }
        bool left = false;
        // The minus is accepted only before the width. In "%5-s" it is left standing where the
        // letter is expected, and the test below rejects it.
        if (width < 0 && i < n && format[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        if (width < 0)
            width = number();
        int precision = -1;
        if (i < n && format[i] == QLatin1Char('.')) {
            ++i;
            precision = number();
            if (precision < 0)
                throw bad();
        }
        // Also catches an index beyond the arguments, so the access below stays in range. The
        // letter may be s or S.
        if (i >= n || format[i].toLower() != QLatin1Char('s') || next >= args.size())
            throw bad();
        QString v = args[next++];
        // The cut comes before the padding. The width only lengthens a text: "%2s" leaves "abc"
        // whole.
        if (precision >= 0)
            v = v.left(precision);
        if (width > v.size())
            v = left ? v.leftJustified(width) : v.rightJustified(width);
        out += v;
    }
    return out;
}

// ------------------------------------------------------------------ SysUtils

QStringList TSysUtils::ScriptMemberNames() const
{
    // This list is kept by hand beside RegisterMembers, so a member added there needs its name
    // here as well. A name with several parameter lists appears once.
    return {QStringLiteral("AnsiUpperCase"), QStringLiteral("AnsiLowerCase"), QStringLiteral("LowerCase"),
            QStringLiteral("UpperCase"),     QStringLiteral("Trim"),          QStringLiteral("TrimLeft"),
            QStringLiteral("TrimRight"),     QStringLiteral("DateTimeToStr"), QStringLiteral("DateToStr"),
            QStringLiteral("TimeToStr"),     QStringLiteral("IntToStr"),      QStringLiteral("StrToInt"),
            QStringLiteral("Date"),          QStringLiteral("Time"),          QStringLiteral("Now"),
            QStringLiteral("Copy"),          QStringLiteral("Delete"),        QStringLiteral("Insert"),
            QStringLiteral("Day"),           QStringLiteral("Month"),         QStringLiteral("Year"),
            QStringLiteral("UserVarToBool"), QStringLiteral("TxtToHtml"),     QStringLiteral("FileExists"),
            QStringLiteral("Alert"),         QStringLiteral("Confirm"),       QStringLiteral("Prompt"),
            QStringLiteral("ExecuteScript"), QStringLiteral("DefineInterfaceList"), QStringLiteral("FormatStr"),
            QStringLiteral("RemoveCRLF"),    QStringLiteral("IsPLX"),         QStringLiteral("ApplicationName"),
            QStringLiteral("InterfaceName"), QStringLiteral("Members"),   QStringLiteral("TxtToRtf")};
}

void TSysUtils::RegisterMembers(TMemberRegistrar &reg)
{
    TScriptObject::RegisterMembers(reg);
    using H = TBraoHandler;
    // Registers a function from one text to another. The handler copies the plain function
    // pointer, so it stays usable after this method ends; a lambda passed here must therefore
    // capture nothing.
    const auto text1 = [&reg](const char *name, QString (*fn)(const QString &)) {
        reg.AddFunctionTyped(QString::fromLatin1(name), {BRST_STRING}, [fn](TBRAO &, TVariant &v) { v = fn(ParamString(1)); });
    };
    text1("AnsiUpperCase", [](const QString &s) { return s.toUpper(); });
    text1("AnsiLowerCase", [](const QString &s) { return s.toLower(); });
    text1("LowerCase", [](const QString &s) { return asciiCase(s, false); });
    text1("UpperCase", [](const QString &s) { return asciiCase(s, true); });
    text1("Trim", [](const QString &s) { return trimRight(trimLeft(s)); });
    text1("TrimLeft", trimLeft);
    text1("TrimRight", trimRight);
    reg.AddFunctionTyped(QStringLiteral("DateTimeToStr"), {BRST_DATE}, H([](TBRAO &, TVariant &v) { v = dateTimeText(paramDate(1)); }));
    reg.AddFunctionTyped(QStringLiteral("DateToStr"), {BRST_DATE}, H([](TBRAO &, TVariant &v) { v = shortDateText(paramDate(1).date()); }));
    reg.AddFunctionTyped(QStringLiteral("TimeToStr"), {BRST_DATE}, H([](TBRAO &, TVariant &v) { v = longTimeText(paramDate(1).time()); }));
    // A second DateToStr, told apart by its parameter list. The script gives the date first and
    // the pattern second, the reverse of FormatScriptDateTime.
    reg.AddFunctionTyped(QStringLiteral("DateToStr"), {BRST_DATE, BRST_STRING},
                         H([](TBRAO &, TVariant &v) { v = FormatScriptDateTime(ParamString(2), paramDate(1)); }));
    reg.AddFunctionTyped(QStringLiteral("IntToStr"), {BRST_INT}, H([](TBRAO &, TVariant &v) { v = QString::number(ParamInteger(1)); }));
    reg.AddFunctionTyped(QStringLiteral("StrToInt"), {BRST_STRING}, H([](TBRAO &, TVariant &v) { v = StrToIntOrZero(ParamString(1)); }));
    reg.AddFunction(QStringLiteral("Date"), [](TBRAO &, TVariant &v) {
        // The time part is set to midnight, so DateTimeToStr shows this value as a date alone.
        v = TVariant::FromDate(QDateTimeToDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))));
    });
    reg.AddFunction(QStringLiteral("Time"), [](TBRAO &, TVariant &v) {
        // 30 December 1899 is day zero of OLE-style date values, so the result stands for a time
        // without a real date.
        v = TVariant::FromDate(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 30), QTime::currentTime())));
    });
    reg.AddFunction(QStringLiteral("Now"), [](TBRAO &, TVariant &v) {
        v = TVariant::FromDate(QDateTimeToDateTime(QDateTime::currentDateTime()));
    });
    reg.AddFunctionTyped(QStringLiteral("Copy"), {BRST_STRING, BRST_INT, BRST_INT}, H([](TBRAO &, TVariant &v) {
        // Script positions start at 1 and Qt's at 0: Copy("abcdef", 2, 3) calls mid(1, 3) and
        // gives "bcd". A start below 1 is raised to 1. The count needs its own test because mid
        // takes a negative length as "to the end".
        const int index = qMax(1, ParamInteger(2));
        const int count = ParamInteger(3);
        v = count <= 0 ? QString() : ParamString(1).mid(index - 1, count);
    }));
    reg.AddFunctionTyped(QStringLiteral("Delete"), {BRST_STRING, BRST_INT, BRST_INT}, H([](TBRAO &, TVariant &v) {
        QString s = ParamString(1);
        const int index = ParamInteger(2), count = ParamInteger(3);
        // Unlike Copy, a position outside the text changes nothing. Delete("abcdef", 2, 3) gives
        // "aef", and a count that runs past the end removes the rest. The script gets the new text
        // as the result.
        if (index >= 1 && index <= s.size() && count > 0)
            s.remove(index - 1, count);
        v = s;
    }));
    reg.AddFunctionTyped(QStringLiteral("Insert"), {BRST_STRING, BRST_STRING, BRST_INT}, H([](TBRAO &, TVariant &v) {
        QString s = ParamString(2);
        // The first argument goes into the second. The position is held between 1 and one past the
        // end: with "X" and "abc", position 2 gives "aXbc", 0 gives "Xabc" and 9 gives "abcX".
        const qsizetype at = std::clamp<qsizetype>(ParamInteger(3), 1, s.size() + 1);
        v = s.insert(at - 1, ParamString(1));
    }));
    reg.AddFunctionTyped(QStringLiteral("Day"), {BRST_DATE}, H([](TBRAO &, TVariant &v) { v = paramDate(1).date().day(); }));
    reg.AddFunctionTyped(QStringLiteral("Month"), {BRST_DATE}, H([](TBRAO &, TVariant &v) { v = paramDate(1).date().month(); }));
    reg.AddFunctionTyped(QStringLiteral("Year"), {BRST_DATE}, H([](TBRAO &, TVariant &v) { v = paramDate(1).date().year(); }));
    reg.AddFunctionTyped(QStringLiteral("UserVarToBool"), {BRST_STRING}, H([](TBRAO &, TVariant &v) {
        const QString s = ParamString(1).trimmed();
        // Only a blank text or a single "0" is false; any other text is true, even "00" or
        // "false".
        v = !s.isEmpty() && s != QLatin1String("0");
    }));
    reg.AddFunctionTyped(QStringLiteral("UserVarToBool"), {BRST_INT}, H([](TBRAO &, TVariant &v) { v = ParamInteger(1) != 0; }));
    reg.AddFunctionTyped(QStringLiteral("UserVarToBool"), {BRST_BOOL}, H([](TBRAO &, TVariant &v) { v = ParamBoolean(1); }));
    text1("TxtToHtml", HtmlEscape);
    // A folder of that name gives false, since only files count.
    reg.AddFunctionTyped(QStringLiteral("FileExists"), {BRST_STRING}, H([](TBRAO &, TVariant &v) { v = QFileInfo(ParamString(1)).isFile(); }));
    reg.AddProcedureTyped(QStringLiteral("Alert"), {BRST_STRING},
                          H([](TBRAO &, TVariant &) { userPrompt().showMessage(ParamString(1), IUserPrompt::Information); }));
    reg.AddFunctionTyped(QStringLiteral("Confirm"), {BRST_STRING}, H([](TBRAO &, TVariant &v) { v = scriptDialogs().Confirm(ParamString(1)); }));
    reg.AddFunctionTyped(QStringLiteral("Prompt"), {BRST_STRING, BRST_STRING, BRST_STRING}, H([](TBRAO &, TVariant &v) {
        // The dialog works on this copy. When InputQuery reports false the third argument is
        // returned, whatever the copy then holds.
        QString value = ParamString(3);
        v = scriptDialogs().InputQuery(ParamString(1), ParamString(2), value) ? value : ParamString(3);
    }));
    reg.AddProcedureTyped(QStringLiteral("ExecuteScript"), {BRST_STRING, BRST_STRING, BRST_STRING}, H([](TBRAO &, TVariant &) {
        // The short form passes 0 for the two numbers that the longer form takes from the script.
        scriptDialogs().ExecuteScript(ParamString(1), ParamString(2), ParamString(3), 0, 0);
    }));
    reg.AddProcedureTyped(QStringLiteral("ExecuteScript"), {BRST_STRING, BRST_STRING, BRST_STRING, BRST_INT, BRST_INT},
                          H([](TBRAO &, TVariant &) {
                              scriptDialogs().ExecuteScript(ParamString(1), ParamString(2), ParamString(3), ParamInteger(4),
                                                            ParamInteger(5));
                          }));
    // Each call makes another list. The cast hands the variant a pointer to the common base class.
    reg.AddFunction(QStringLiteral("DefineInterfaceList"), [](TBRAO &, TVariant &v) { v = TVariant(static_cast<TBRAO *>(TObjectList::Define())); });
    // The three FormatStr forms differ only in taking one, two or three texts after the pattern.
    reg.AddFunctionTyped(QStringLiteral("FormatStr"), {BRST_STRING, BRST_STRING},
                         H([](TBRAO &, TVariant &v) { v = FormatScriptText(ParamString(1), {ParamString(2)}); }));
    reg.AddFunctionTyped(QStringLiteral("FormatStr"), {BRST_STRING, BRST_STRING, BRST_STRING}, H([](TBRAO &, TVariant &v) {
        v = FormatScriptText(ParamString(1), {ParamString(2), ParamString(3)});
    }));
    reg.AddFunctionTyped(QStringLiteral("FormatStr"), {BRST_STRING, BRST_STRING, BRST_STRING, BRST_STRING},
                         H([](TBRAO &, TVariant &v) {
                             v = FormatScriptText(ParamString(1), {ParamString(2), ParamString(3), ParamString(4)});
                         }));
    text1("RemoveCRLF", [](const QString &s) {
        QString r = s;
        // Each character gets its own space, so a CR LF pair becomes two spaces and the text keeps
        // its length.
        r.replace(QLatin1Char('\r'), QLatin1Char(' '));
        r.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return r;
    });
    reg.AddFunction(QStringLiteral("IsPLX"), [](TBRAO &, TVariant &v) { v = false; });
    reg.AddFunction(QStringLiteral("ApplicationName"), [](TBRAO &, TVariant &v) { v = QStringLiteral("Brindle 2"); });
    text1("TxtToRtf", RtfEscape);
}

// ---------------------------------------------------------------- TObjectList

namespace {
int compareNames(const QCollator &collator, const QString &a, const QString &b) { return collator.compare(a, b); }

// SetSorted and Find both take their collator from here. If one of them ordered names differently,
// the binary search could miss entries that are present.
QCollator nameCollator()
{
    QCollator c{QLocale()};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

TObjectList &objectList(TBRAO &o) { return static_cast<TObjectList &>(o); }
} // namespace

// The callback holds this, so the list must stay at one address while it is registered. It removes
// all entries of the freed object and keeps the order of the others, which leaves a sorted list
// sorted.
TObjectList::TObjectList()
{
    m_listener = TBraoLifetime::AddListener([this](TBRAO *freed) {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [freed](const Entry &e) { return e.Object == freed; }),
                        m_entries.end());
    });
}

// Ends the registration; otherwise a later notice would call into a list that no longer exists.
TObjectList::~TObjectList()
{
    TBraoLifetime::RemoveListener(m_listener);
}

TObjectList *TObjectList::Define()
{
    // Scripts keep these lists in the interface storage from one run to
    // the next, so they stay until the program ends.
    static std::vector<std::unique_ptr<TObjectList>> lists;
    // The vector may move its pointers when it grows, but the lists themselves stay in place.
    // Pointers returned earlier therefore remain valid.
    lists.push_back(std::make_unique<TObjectList>());
    return lists.back().get();
}

// A binary search. Among "a", "c", "e", looking for "d" tests "c", then "e", and returns 2, the
// place to insert. An empty list gives 0, and a name after all others gives Count().
int TObjectList::Find(const QString &name, bool *found) const
{
    const QCollator collator = nameCollator();
    int lo = 0, hi = Count() - 1;
    if (found)
        *found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = compareNames(collator, m_entries[size_t(mid)].Name, name);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                if (found)
                    *found = true;
                // hi is already below mid, so this ends the loop and returns the match. Among
                // equal names it is the one the search met, not necessarily the first.
                lo = mid;
            }
        }
    }
    return lo;
}

int TObjectList::AddInterface(const QString &name, TBRAO *object)
{
    // An unsorted list takes every entry at its end, repeated names included.
    if (!m_sorted) {
        m_entries.push_back({name, object});
        return Count() - 1;
    }
    bool found = false;
    const int at = Find(name, &found);
    // A sorted list keeps the entry it has: the new object is not stored, and the caller gets the
    // index of the old one.
    if (found)
        return at;
    m_entries.insert(m_entries.begin() + at, Entry{name, object});
    return at;
}

void TObjectList::SetSorted(bool sorted)
{
    // Sorts only when the setting is switched on. Equal names added earlier all stay, in their old
    // order. Switching it off leaves the order as it is, and later entries go to the end.
    if (sorted && !m_sorted) {
        const QCollator collator = nameCollator();
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [&](const Entry &a, const Entry &b) { return compareNames(collator, a.Name, b.Name) < 0; });
    }
    m_sorted = sorted;
}

void TObjectList::SetCaseSensitive(bool caseSensitive)
{
    m_caseSensitive = caseSensitive;
    // A sorted list is left alone because Find depends on the collator's order. The order used
    // here compares character codes, so "B" comes before "a".
    if (caseSensitive && !m_sorted && Count() >= 2)
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) { return a.Name < b.Name; });
}

// Guards direct access to the vector, which does no range check of its own.
void TObjectList::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw BRAO_Exception(QStringLiteral("Index seznamu mimo rozsah (%1)").arg(index));
}

TBRAO *TObjectList::GetInterface(int index) const
{
    checkIndex(index);
    return m_entries[size_t(index)].Object;
}

QString TObjectList::GetInterfaceId(int index) const
{
    // The same range as in checkIndex, but the message has its own wording and leaves out the
    // number.
    if (index < 0 || index >= Count())
        throw BRAO_Exception(QStringLiteral("Index mimo rozsah"));
    return m_entries[size_t(index)].Name;
}

void TObjectList::RegisterMembers(TMemberRegistrar &reg)
{
    TScriptObject::RegisterMembers(reg);
    reg.AddReadOnlyProperty(QStringLiteral("Count"), BRST_INT, [](TBRAO &o, TVariant &v) { v = objectList(o).Count(); });
    reg.AddFunctionTyped(QStringLiteral("AddInterface"), {BRST_STRING, BRST_DISP},
                         [](TBRAO &o, TVariant &v) { v = objectList(o).AddInterface(ParamString(1), ParamDispatch(2)); });
    // A property setter receives the new value as argument 1, just as a method receives its first
    // parameter.
    reg.AddProperty(
        QStringLiteral("Sorted"), BRST_BOOL, [](TBRAO &o, TVariant &) { objectList(o).SetSorted(ParamBoolean(1)); },
        [](TBRAO &o, TVariant &v) { v = objectList(o).Sorted(); });
    reg.AddProperty(
        QStringLiteral("CaseSensitive"), BRST_BOOL, [](TBRAO &o, TVariant &) { objectList(o).SetCaseSensitive(ParamBoolean(1)); },
        [](TBRAO &o, TVariant &v) { v = objectList(o).CaseSensitive(); });
    reg.AddFunctionTyped(QStringLiteral("GetInterface"), {BRST_INT},
                         [](TBRAO &o, TVariant &v) { v = TVariant(objectList(o).GetInterface(ParamInteger(1))); });
    reg.AddProcedure(QStringLiteral("Clear"), [](TBRAO &o, TVariant &) { objectList(o).Clear(); });
    // The script gets the index alone, without word on whether it is a match or a place to insert.
    reg.AddFunctionTyped(QStringLiteral("Find"), {BRST_STRING}, [](TBRAO &o, TVariant &v) { v = objectList(o).Find(ParamString(1)); });
    // Does the same as Clear: the list object stays alive and can be filled again.
    reg.AddProcedure(QStringLiteral("Close"), [](TBRAO &o, TVariant &) { objectList(o).Clear(); });
    reg.AddFunctionTyped(QStringLiteral("GetInterfaceId"), {BRST_INT},
                         [](TBRAO &o, TVariant &v) { v = objectList(o).GetInterfaceId(ParamInteger(1)); });
}
