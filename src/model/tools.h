#pragma once
// Small routines every part of the program calls: text helpers, numbers,
// points and colours, GUIDs, files and opening documents.
//
// Texts are QString throughout.  "Trimmed" always means without the control
// characters and spaces (every character up to U+0020) at both ends, and
// "without regard to letter case" means compared in upper case, which maps
// the Czech letters too.
//
// Keyboard state (Shift/Ctrl held) and giving an editor control the editor
// font need the GUI libraries; the user-interface layer provides those.

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <utility>

// ---------------------------------------------------------------- texts

// True when the text is empty after trimming.
bool IsBlank(const QString &text);
// The standard name comparison: both texts trimmed and in upper case are equal.
bool SameTextTrimmed(const QString &a, const QString &b);
// Same count and equal lines, letter case significant.
bool SameStringLists(const QStringList &a, const QStringList &b);

// The text repeated count times (nothing for count <= 0).
QString RepeatString(const QString &text, int count);
QString MakeSpaces(int count);

// Drops trailing tab, line feed, form feed, carriage return and space.
QString TrimTrailingBlanks(const QString &text);

// Makes names out of free text: leading characters of the set are dropped,
// every later run of set characters becomes one replacement, and set
// characters left at the end of the result are removed.
QString CollapseCharRuns(const QString &text, const QString &set, const QString &replacement);

// Inserts count spaces after every line break (CR LF, lone CR or lone LF),
// so that the lines after the first start at column count.  The first line
// is left alone: the caller has already placed it at that column.
QString IndentLines(const QString &text, int count);
// IndentLines on the end of text from position from, in place: a generator
// indents a macro's output where it has just appended it.
void IndentLinesFrom(QString &text, qsizetype from, int count);

// Empties the list, then adds the pieces of the trimmed text split at ";",
// each trimmed and in upper case; empty pieces are skipped.
void SplitUpperList(const QString &text, QStringList &list);

// Every occurrence of oldText, found without regard to letter case, becomes
// newText.  The search goes on behind the inserted text, never inside it.
// An empty oldText changes nothing.
QString ReplaceTextAll(const QString &text, const QString &oldText, const QString &newText);
// ReplaceTextAll for each (old, new) pair, in table order.
QString ReplaceTextPairs(const QString &text, const QList<std::pair<QString, QString>> &table);

// The first / last count characters (the whole text when shorter).
QString LeftChars(const QString &text, int count);
QString RightChars(const QString &text, int count);

// The decimal text left-padded with "0" to width characters; a negative
// number keeps its sign in front of the zeros ("-042").
QString IntToStrZeroPad(int number, int width);
// "Ano" or "Ne".
QString BoolToYesNoText(bool flag);

// The whole text as a 32-bit integer (leading spaces, a sign, "$" or "0x"
// hexadecimal allowed); 0 when it is not one.  Never raises.
int StrToIntOrZero(const QString &text);
// The integer at the start of the text: leading spaces, a sign, "$"/"x"/"0x"
// hexadecimal, then digits up to the first character that is not one.
// Nothing usable gives 0; a value beyond 32 bits gives the nearest limit.
// Never raises.
int ParseLeadingInt(const QString &text);

// The name of a new entity from the user's name rule: "%d" is appended when
// the rule holds none, then every "%d" becomes the ID.  The rule is never
// used as a format, so any other "%" in it stays as written.
QString FormatEntityNameRule(const QString &rule, int id);

// ------------------------------------------------ numbers, points, colours

int LargerOf(int a, int b);
int SmallerOf(int a, int b);
int BoolToInt(bool flag);
// True when value lies between a and b, given in either order, both included.
bool IsBetween(int value, int a, int b);

// The middle of p and q, halves truncated toward zero.
QPoint GetMidPoint(const QPoint &p, const QPoint &q);
bool PointsEqual(const QPoint &p, const QPoint &q);
// Equal X or equal Y.
bool PointsShareAxis(const QPoint &p, const QPoint &q);
bool IsZeroPoint(const QPoint &p);
// X and Y each random from 20 to 219: where a detached data-flow end goes.
QPoint RandomDiagramPoint();

// A metric length in inch-based units.  The divisor is deliberately not 2.54:
// stored diagrams were laid out with it.
double ConvertCmToInch(double value);

// Colours are 32-bit colour values: low byte red, then green, then blue;
// negative values are system colours.  Gives black (0) for a colour whose
// red part is 128 or more, white (0xFFFFFF) otherwise and for system colours.
qint32 ContrastColor(qint32 colour);
qint32 ContrastTextColor(qint32 colour);

// ------------------------------------------------ GUIDs, files, documents

QUuid GenerateGuid();
bool SameGuid(const QUuid &a, const QUuid &b);

// The name BackupFile gives the file at path: the first character of the
// extension becomes "~" ("model.dm2" -> "model.~m2"); without an extension
// or with a lone dot ".bak" takes its place.  When that name would be the
// file itself (its extension starts with "~" already), ".bak" is appended.
QString BackupFileName(const QString &path);
// When the file exists, renames it to its backup name, deleting an older
// backup of that name first (also a read-only one).  Raises EFileError when
// the older backup cannot be deleted or the rename fails; the file itself
// is then still where it was.
void BackupFile(const QString &path);

// directory + "/" + name; the separator only when the directory is not
// blank and does not end with one already.
QString JoinPath(const QString &directory, const QString &name);
// The trimmed directory ending with "/" (a blank one stays blank).
QString NormalizeDirPath(const QString &directory);
// The temporary folder, ending with "/".
QString GetTempDirectory();
// The path of a special folder given by its classic CSIDL number (0/16
// desktop, 5 documents, 13 music, 14 videos, 26/28 per-user application data,
// 38 installed programs' shared data, 39 pictures, 40 home); empty for
// numbers without a counterpart here.
QString GetSpecialFolderPath(int folder);

// Opening a document, URL or program on the desktop.  The core never builds
// a shell command line: it hands the texts to the installed handler.  The
// default handler starts an executable file given with parameters directly
// (parameters split into an argument list) and passes anything else to
// xdg-open; the user-interface layer installs one over the desktop services.
using ShellOpenHandler = std::function<bool(const QString &operation, const QString &file,
                                            const QString &parameters, const QString &directory)>;
// Installs a handler; an empty one restores the default.
void SetShellOpenHandler(ShellOpenHandler handler);
// True when the handler started what was asked.
bool ShellExecuteText(const QString &operation, const QString &file,
                      const QString &parameters = QString(), const QString &directory = QString());

// ------------------------------------------------ user interface and lists

// "Dnes" when the value falls on today, "Včera" on yesterday, otherwise the
// locale's short date.  Never raises.
QString DateToDisplayText(const QDateTime &value, const QDate &today = QDate::currentDate());

// Cuts runs of blank lines to max lines.  The first max + 1 lines stay; after
// them a blank line goes when the max lines before it (as given, not as left)
// are all blank.  max 0 drops every blank line after the first line.
void LimitBlankLines(QStringList &lines, int max);

// Trace hook of the template engine; traces nothing.
void DebugTrace(const QString &text);

// A dotted version text as a number: the first three runs between dots
// (empty runs do not count), trimmed, a missing one 0: "2.15.3" is 2015003.
// 0 for blank or malformed text and for numbers too large to hold.
int ParseVersionNumber(const QString &text);
