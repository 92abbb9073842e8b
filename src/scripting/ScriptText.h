#pragma once
// "TextStream" and "Log": how scripts write their text output.
//
// TTextStream is a list of lines that a script fills and reads and loads
// from and saves to text files (windows-1250, CR LF after every line, no
// byte-order mark), directly or through the open and save dialogs.  A text
// a script sets whole is kept as it is and split into lines only when a
// line is written to: a report sets tens of megabytes and saves them
// unchanged.
// TConsole ("Log") holds no text: it hands every call to handlers its owner
// sets; TConsoleStringList keeps what is written in its own Lines, for runs
// without a window.  Every "Log" call lets the interface breathe.

#include "model/fields.h"  // LinesToText, TextToLines: the line rules of every text list
#include "scripting/ScriptObject.h"

#include <QStringList>
#include <functional>

class QDateTime;

// The text files of the script objects.  Both raise BRAO_Exception (with
// the file name) when the file cannot be read or written; writing refuses a
// character that windows-1250 cannot hold rather than dropping it.
QStringList ReadAnsiTextFile(const QString &path);
void WriteAnsiTextFile(const QString &path, const QStringList &lines, bool forceDirectories = false);
// The same for the lines of a text (TextToLines), without splitting it.
void WriteAnsiTextFile(const QString &path, const QString &text, bool forceDirectories = false);

// What Writeln does to a list of lines that Write and Writeln built: the
// text's lines follow, as if the lines were joined with the text and split
// again.  Only the last line may hold a line end.
void AppendTextLines(QStringList &lines, const QString &text);

class TTextStream : public TScriptObject
{
public:
    QString ClassName() const override { return QStringLiteral("TTextStream"); }
    QString GetInterfaceName() const override { return QStringLiteral("ITextStream"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    // The lines written; empty while a text set whole is kept as it is
    // (the members below go through LinesOf, which splits it first).
    QStringList Lines;  // only the last line may hold a line end (see AppendTextLines)
    QString OpenDialogFilter, SaveDialogFilter;
    QString OpenDialogDefaultExt, SaveDialogDefaultExt;
    QString OpenDialogInitialDir, SaveDialogInitialDir;
    bool ForceDirectories = false;
    QString FileName;
    // Saved as generation writes its scripts (UTF-8, a line feed after each
    // line) instead of the scripts' windows-1250 with CR LF: a server's
    // client reads the file as it reads a generated script.
    bool Utf8Lines = false;

    void Write(const QString &text);
    void Writeln(const QString &text);
    void LoadFromFile(const QString &path);
    void SaveToFile(const QString &path);
    void Load();
    void Save();
    QString Text() const;
    void SetText(const QString &text);
    void Clear();
    QString Directory() const;

private:
    // Lines, split from the whole text first when it is kept whole.
    QStringList &LinesOf();

    QString m_text;  // the text as set, when m_whole
    bool m_whole = false;
};

class TConsole : public TScriptObject
{
public:
    using TextHandler = std::function<void(TConsole *sender, const QString &text)>;
    using ClearHandler = std::function<void(TConsole *sender)>;

    QString ClassName() const override { return QStringLiteral("TConsole"); }
    QString GetInterfaceName() const override { return QStringLiteral("ILog"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    TextHandler OnWrite;
    TextHandler OnWriteln;
    ClearHandler OnClear;
    TextHandler OnSaveToFile;  // the text is the file name

    void Write(const QString &text);
    void Writeln(const QString &text);
    void Clear();
    void SaveToFile(const QString &path);

    // The text "Log" writes for a date: the locale's short date.
    static QString DateText(double oleDate);
    // A flag and a real number as the script language prints them.
    static QString BoolText(bool value);
    static QString RealText(double value);
};

class TConsoleStringList : public TConsole
{
public:
    TConsoleStringList();
    QString ClassName() const override { return QStringLiteral("TConsoleStringList"); }

    QStringList Lines;
};
