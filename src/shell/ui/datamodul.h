#pragma once
// TDataModule1: the syntax highlighters every text editor of the program
// shares, for SQL, JScript, VBScript and the template language.
//
// Each editor gets its own lexer object built from the shared scheme (the
// editor component does not share a lexer between editors).  The SQL
// colours come from the settings and are taken when the module is created
// and again after the settings dialog's OK (RebuildSqlHighlighter): editors
// opened afterwards use the new colours.  The other three highlighters have
// fixed colours; all four draw plain text in the settings' default colour.

#include "shell/glob.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QStringList>

class QsciScintilla;

class TDataModule1 : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule1(QObject *parent = nullptr);
    ~TDataModule1() override;

    // The module of the run, if one exists.
    static TDataModule1 *Instance();

    void RebuildSqlHighlighter();
    void ApplySqlHighlighter(QsciScintilla *editor) const;
    void ApplyJScriptHighlighter(QsciScintilla *editor) const;
    void ApplyVBScriptHighlighter(QsciScintilla *editor) const;
    void ApplyTemplateHighlighter(QsciScintilla *editor) const;

    // The SQL keywords in the order they are added ("primary key" and
    // "foreign key" are two words each for the editor component).
    static QStringList SqlKeywords();

    QColor SqlKeywordColor() const { return m_keyword; }
    QColor SqlStringColor() const { return m_string; }
    QColor SqlCommentColor() const { return m_comment; }

private:
    QColor m_keyword;
    QColor m_string;
    QColor m_comment;
};

// A 0x00BBGGRR settings colour as a QColor.
QColor ColorFromTColor(TColor color);
