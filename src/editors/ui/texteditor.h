#pragma once
// Tf_texteditor: the program's text window.  It shows generated scripts,
// check reports and text files, and edits long texts of the editors in a
// larger window.  The editing surface is QScintilla with a line gutter and
// the SQL or a script language's highlighting; "Kontrola syntaxe" compiles
// a script without running it and puts the caret on the reported error.

#include "editors/ui/form_predek.h"

#include <QStringList>

class QComboBox;
class QsciScintilla;
class QToolBar;
class QAction;

class Tf_texteditor : public TForm_predek
{
    Q_OBJECT
public:
    explicit Tf_texteditor(QWidget *parent = nullptr);
    ~Tf_texteditor() override;

    QsciScintilla *Editor() const { return m_editor; }
    QComboBox *SyntaxCombo() const { return m_syntax; }
    // Off: a viewer with a Close button; on: OK and Cancel.
    void SetEditMode(bool on);
    bool EditMode() const { return m_editMode; }
    // Reads the file into the editor; false (and a message) when it cannot
    // be read.
    bool LoadFile(const QString &fileName);
    QString FileName() const { return m_fileName; }

    // The highlighter of a syntax number: 0 SQL, 1 JScript, 2 VBScript.
    void SetSyntax(int number);
    // "Kontrola syntaxe": false when the script has an error (the caret is
    // then on it).  SQL is not checked.
    bool CheckSyntax();
    // Searches for the text from the caret; false when not found.
    bool Find(const QString &text, bool forward, bool wholeWord, bool matchCase);
    // Prints the text to a PDF file (the print command's printer target).
    bool PrintToPdf(const QString &fileName);

public slots:
    void OpenFileCommand();
    void SaveFileCommand();
    void PrintCommand();
    void FontCommand();
    void FindCommand();

protected:
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;

private:
    QsciScintilla *m_editor = nullptr;
    QComboBox *m_syntax = nullptr;
    QAction *m_ok = nullptr, *m_cancel = nullptr, *m_close = nullptr;
    QAction *m_undo = nullptr, *m_redo = nullptr;
    bool m_editMode = false;
    QString m_fileName;
};

// A file in the viewer, modally.
void ShowFileInViewer(const QString &fileName, QWidget *owner = nullptr);
// Lines in the viewer, modally.
void ShowStringsInViewer(QWidget *owner, const QStringList &lines);
// The same under a title of its own (a script, a log, a report).
void ShowStringsInViewer(QWidget *owner, const QString &title, const QStringList &lines);
// Lines in the editor with OK and Cancel; the lines are replaced only on OK.
bool EditStringsInEditor(QWidget *owner, QStringList &lines);

// Opens a generated file by the editor mode of the settings: 0 the viewer,
// 1 the external editor program with the file as its one argument (no
// shell), 2 the desktop's own application.  A program or application that
// does not start is reported; false then.
bool OpenGeneratedFile(const QString &fileName, QWidget *owner = nullptr);
// Starts the program with the file as its one argument, detached; the error
// text when it did not start.
QString StartExternalEditor(const QString &program, const QString &fileName);
