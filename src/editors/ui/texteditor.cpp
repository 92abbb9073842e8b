/*
 * Shows and edits text in a modal window with highlighting, search, printing and a script syntax
 * check, and opens generated files in that window or outside it. The free functions at the end
 * build a window on the stack, fill it, run it and read the result back after exec() returns.
 * Highlighting and syntax checking share one language number kept as the combo box's item data: 0
 * is SQL, higher numbers come from the script host. The window remembers the name of the last file
 * loaded, which the file dialogs use as their starting point.
 */
#include "editors/ui/texteditor.h"

#include "editors/editor_env.h"
#include "model/filetools.h"
#include "model/prompt.h"
#include "scripting/MsScriptEngine.h"
#include "scripting/ScriptHost.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPrintDialog>
#include <QProcess>
#include <QSettings>
#include <QStringDecoder>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Entries are separated by two semicolons and the patterns inside one entry by spaces; the first
// entry is the one preselected.
const QString fileFilter()
{
    return QStringLiteral("Textové soubory (*.txt);;SQL a DDL soubory (*.sql *.ddl);;Všechny soubory (*)");
}

} // namespace

// The order matters: the editor exists before the actions that use it, and the three closing
// buttons before SetEditMode switches their visibility.
Tf_texteditor::Tf_texteditor(QWidget *parent) : TForm_predek(parent, QStringLiteral("textedit"))
{
    setWindowTitle(QString());
    auto *layout = new QVBoxLayout(this);
    auto *menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);
    m_editor = new QsciScintilla(this);
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setMarginType(0, QsciScintilla::NumberMargin);
    // The width is measured from the sample text, so the margin has room for five-digit line
    // numbers.
    m_editor->setMarginWidth(0, QStringLiteral("00000"));
    m_editor->setTabWidth(3);
    m_editor->setAutoIndent(true);
    m_editor->setWrapMode(QsciScintilla::WrapNone);
    m_editor->setFont(editorEnvironment().EditorFont());
    layout->addWidget(m_editor);

    // Takes either a member function or a lambda as the slot. Shortcuts are set only here; the
    // menu entries below carry none, because Qt treats one key sequence on two active actions as
    // ambiguous and triggers neither.
    auto add = [this, bar](const QString &text, const QKeySequence &keys, auto slot) {
        QAction *a = bar->addAction(text);
        if (!keys.isEmpty())
            a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("Otevřit"), QKeySequence(Qt::CTRL | Qt::Key_O), &Tf_texteditor::OpenFileCommand);
    add(QStringLiteral("Uložit"), QKeySequence(Qt::CTRL | Qt::Key_S), &Tf_texteditor::SaveFileCommand);
    add(QStringLiteral("Tisk"), QKeySequence(), &Tf_texteditor::PrintCommand);
    add(QStringLiteral("Písmo"), QKeySequence(), &Tf_texteditor::FontCommand);
    add(QStringLiteral("Najít"), QKeySequence(Qt::CTRL | Qt::Key_F), &Tf_texteditor::FindCommand);
    m_undo = add(QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] { m_editor->undo(); });
    m_redo = add(QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { m_editor->redo(); });
    add(QStringLiteral("Kontrola syntaxe"), QKeySequence(), [this] { CheckSyntax(); });
    // The menus: the file commands start their dialogs where they last were,
    // the edit commands follow the selection and the clipboard.
    QMenu *files = menus->addMenu(QStringLiteral("Soubory"));
    files->addAction(QStringLiteral("Otevřit"), this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, QString(), QString(), fileFilter());
        if (!name.isEmpty())
            LoadFile(name);
    });
    // SaveFileCommand takes its starting name from m_fileName, so the name is emptied for the call
    // and put back afterwards; the toolbar's save still proposes the loaded file.
    files->addAction(QStringLiteral("Uložit"), this, [this] {
        const QString keep = m_fileName;
        m_fileName.clear();
        SaveFileCommand();
        m_fileName = keep;
    });
    QMenu *edit = menus->addMenu(QStringLiteral("Úpravy"));
    edit->addAction(QStringLiteral("Undo"), m_editor, &QsciScintilla::undo);
    edit->addAction(QStringLiteral("Redo"), m_editor, &QsciScintilla::redo);
    edit->addAction(QStringLiteral("Vybrat vše"), m_editor, [this] { m_editor->selectAll(true); });
    QAction *copy = edit->addAction(QStringLiteral("Kopírovat"), m_editor, &QsciScintilla::copy);
    QAction *cut = edit->addAction(QStringLiteral("Vyjmout"), m_editor, &QsciScintilla::cut);
    QAction *paste = edit->addAction(QStringLiteral("Vložit"), m_editor, &QsciScintilla::paste);
    // Runs each time the menu is about to open, since the clipboard can change in another program
    // without the editor noticing. Cut also needs a writable editor, copy only a selection.
    auto updateEdit = [this, copy, cut, paste] {
        copy->setEnabled(m_editor->hasSelectedText());
        cut->setEnabled(m_editor->hasSelectedText() && !m_editor->isReadOnly());
        const QClipboard *clipboard = QGuiApplication::clipboard();
        paste->setEnabled(clipboard && !clipboard->text().isEmpty());
    };
    connect(edit, &QMenu::aboutToShow, this, updateEdit);
    m_syntax = new QComboBox(bar);
    m_syntax->setObjectName(QStringLiteral("syntax"));
    m_syntax->addItem(QStringLiteral("SQL"), 0);
    // Script languages are numbered from 1 without gaps; the first empty name ends the list. The
    // number travels as item data, so SetSyntax and CheckSyntax don't depend on the row.
    for (int id = 1;; ++id) {
        const QString name = scriptHost().GetScriptLanguageName(id);
        if (name.isEmpty())
            break;
        m_syntax->addItem(name, id);
    }
    bar->addWidget(m_syntax);
    connect(m_syntax, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetSyntax(m_syntax->itemData(index).toInt()); });
    // The flag is set before accept() because accept() ends exec(), after which
    // EditStringsInEditor reads it to decide whether to take the text.
    m_ok = add(QStringLiteral("OK"), QKeySequence(), [this] {
        Accepted = true;
        accept();
    });
    m_cancel = add(QStringLiteral("Cancel"), QKeySequence(), [this] {
        Accepted = false;
        reject();
    });
    m_close = add(QStringLiteral("Zavřít"), QKeySequence(), [this] { reject(); });
    // Undo and redo change the text themselves, so textChanged refreshes both buttons after them
    // as well as after typing. The direct call sets the state for the still empty editor.
    auto updateUndo = [this] {
        m_undo->setEnabled(m_editor->isUndoAvailable());
        m_redo->setEnabled(m_editor->isRedoAvailable());
    };
    connect(m_editor, &QsciScintilla::textChanged, this, updateUndo);
    updateUndo();
    // The combo box selected its first row while being filled, before its signal was connected, so
    // the SQL highlighter has to be set explicitly.
    SetSyntax(0);
    SetEditMode(false);
    resize(700, 500);
}

Tf_texteditor::~Tf_texteditor() = default;

// Swaps the OK and Cancel pair for the single close button, or back. It doesn't make the editor
// read-only: text can be typed in either mode.
void Tf_texteditor::SetEditMode(bool on)
{
    m_editMode = on;
    m_ok->setVisible(on);
    m_cancel->setVisible(on);
    m_close->setVisible(!on);
}

// The text is decoded as UTF-8, matching what SaveFileCommand writes. If the file can't be opened,
// the user sees the reason and both the current text and m_fileName stay as they were.
bool Tf_texteditor::LoadFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorMessage(QStringLiteral("Nemohu otevřít soubor %1: %2").arg(fileName, file.errorString()));
        return false;
    }
    m_editor->setText(QString::fromUtf8(file.readAll()));
    m_fileName = fileName;
    return true;
}

// A number other than 0, 1 or 2 keeps the present highlighter, so a further script language can be
// chosen and checked without one of its own.
void Tf_texteditor::SetSyntax(int number)
{
    QsciLexer *lexer = nullptr;
    if (number == 0)
        lexer = new QsciLexerSQL(m_editor);
    else if (number == 1)
        lexer = new QsciLexerJavaScript(m_editor);
    else if (number == 2)
        lexer = nullptr;  // no VBScript lexer: plain text
    else
        return;
    // The old lexer is deleted only after setLexer has detached the editor from it. Each new one
    // has the editor as parent, so without the delete they would pile up until the window closes.
    QsciLexer *old = m_editor->lexer();
    if (lexer)
        lexer->setDefaultFont(m_editor->font());
    m_editor->setLexer(lexer);
    delete old;
}

// SQL has no checker here and counts as correct. A script engine that can't be created gives false
// with the cursor left alone; a syntax error gives false with the cursor moved to it.
bool Tf_texteditor::CheckSyntax()
{
    const int number = m_syntax->currentData().toInt();
    if (number == 0)
        return true;
    TScriptEngine engine(scriptHost().GetScriptLanguageName(number));
    if (!engine.Created())
        return false;
    if (engine.CheckSyntax(m_editor->text()))
        return true;
    m_editor->setCursorPosition(engine.ErrorLine(), engine.ErrorColumn());
    m_editor->ensureCursorVisible();
    m_editor->setFocus();
    return false;
}

// The search is for plain text, not a regular expression, and wraps round at the end of the
// document. findFirst expects case before whole words, the reverse of this parameter order. It
// starts at the cursor, so repeating a forward search moves on to the next match.
bool Tf_texteditor::Find(const QString &text, bool forward, bool wholeWord, bool matchCase)
{
    if (text.isEmpty())
        return false;
    m_editor->setFocus();
    return m_editor->findFirst(text, false, matchCase, wholeWord, true, forward);
}

bool Tf_texteditor::PrintToPdf(const QString &fileName)
{
    // Format and file name are set before printing starts, so no dialog is needed; without line
    // arguments printRange covers the whole document.
    QsciPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    return printer.printRange(m_editor) >= 0;
}

void Tf_texteditor::OpenFileCommand()
{
    const QString name = QFileDialog::getOpenFileName(this, QString(), m_fileName, fileFilter());
    if (!name.isEmpty())
        LoadFile(name);
}

// Asks for a name every time, even when a file is loaded. The suffix is added only to a name
// without one: "a" becomes "a.txt", while "a.sql" stays.
void Tf_texteditor::SaveFileCommand()
{
    QFileDialog dialog(this, QString(), m_fileName, fileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = dialog.selectedFiles().constFirst();
    QString cause;
    if (!SaveWholeFile(name, m_editor->text().toUtf8(), &cause))
        ShowErrorMessage(QStringLiteral("Nemohu uložit soubor %1: %2").arg(name, cause));
}

void Tf_texteditor::PrintCommand()
{
    QsciPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        printer.printRange(m_editor);
}

// A highlighter's styles carry their own fonts, so the chosen font goes to the lexer as well;
// plain text has no lexer and uses the editor's font alone.
void Tf_texteditor::FontCommand()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_editor->font(), this);
    if (!ok)
        return;
    m_editor->setFont(font);
    if (QsciLexer *lexer = m_editor->lexer())
        lexer->setFont(font);
}

void Tf_texteditor::FindCommand()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Najít"));
    auto *text = new QLineEdit(m_editor->selectedText(), &dialog);
    auto *whole = new QCheckBox(QStringLiteral("Celá slova"), &dialog);
    auto *matchCase = new QCheckBox(QStringLiteral("Rozlišovat velikost písmen"), &dialog);
    auto *up = new QRadioButton(QStringLiteral("Nahoru"), &dialog);
    auto *down = new QRadioButton(QStringLiteral("Dolů"), &dialog);
    down->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Najít další"));
    auto *layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("Hledat:"), text);
    layout->addRow(whole);
    layout->addRow(matchCase);
    auto *direction = new QHBoxLayout;
    direction->addWidget(up);
    direction->addWidget(down);
    layout->addRow(direction);
    layout->addRow(buttons);
    // The button isn't connected to accept(), so the dialog stays open for further searches. Find
    // returns false for an empty text too, which is why the message is limited to a text that was
    // really searched for. Capturing by reference works because exec() keeps these locals alive.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (!Find(text->text(), down->isChecked(), whole->isChecked(), matchCase->isChecked()) &&
            !text->text().isEmpty())
            userPrompt().showMessage(QStringLiteral("Text \"%1\" nebyl nalezen.").arg(text->text()),
                                     IUserPrompt::Information);
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.exec();
}

// Without a stored family the present font stays; a family stored without a size gets 10 points.
void Tf_texteditor::LoadPlacementValues(QSettings &settings)
{
    const QString family = settings.value(QStringLiteral("FontName")).toString();
    if (family.isEmpty())
        return;
    // The stored font comes back without a colour of its own: the text
    // keeps the highlighter's colours.
    QFont font(family, settings.value(QStringLiteral("FontSize"), 10).toInt());
    m_editor->setFont(font);
    if (QsciLexer *lexer = m_editor->lexer())
        lexer->setFont(font);
}

void Tf_texteditor::SavePlacementValues(QSettings &settings)
{
    settings.setValue(QStringLiteral("FontName"), m_editor->font().family());
    settings.setValue(QStringLiteral("FontSize"), m_editor->font().pointSize());
}

// When loading fails, LoadFile has already told the user, so no empty window opens.
void ShowFileInViewer(const QString &fileName, QWidget *owner)
{
    Tf_texteditor window(owner);
    if (!window.LoadFile(fileName))
        return;
    window.exec();
}

void ShowStringsInViewer(QWidget *owner, const QStringList &lines) { ShowStringsInViewer(owner, QString(), lines); }

// An empty title leaves the caption the constructor set.
void ShowStringsInViewer(QWidget *owner, const QString &title, const QStringList &lines)
{
    Tf_texteditor window(owner);
    if (!title.isEmpty())
        window.setWindowTitle(title);
    window.Editor()->setText(lines.join(u'\n'));
    window.exec();
}

// Blocks until the window closes; without OK the caller's list is untouched.
bool EditStringsInEditor(QWidget *owner, QStringList &lines)
{
    Tf_texteditor window(owner);
    window.SetEditMode(true);
    window.Editor()->setText(lines.join(u'\n'));
    window.exec();
    if (window.Accepted) {
        QString text = window.Editor()->text();
        // Line ends typed on Windows may be CR LF, so they are reduced to LF before splitting.
        // Empty text needs its own case, since split would return one empty string instead of an
        // empty list. A final line end does count: "a\n" gives "a" and an empty line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    }
    return window.Accepted;
}

// Returns an empty string on success and otherwise the message to show. Program and file name are
// passed separately, so spaces in either need no quotes, but switches written after the program
// would be taken as part of its name.
QString StartExternalEditor(const QString &program, const QString &fileName)
{
    if (program.trimmed().isEmpty())
        return QStringLiteral("Není nastaven externí editor.");
    QProcess process;
    process.setProgram(program);
    process.setArguments({fileName});
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return QStringLiteral("Nemohu spustit %1: %2").arg(program, process.errorString());
    return QString();
}

// Mode 0 waits until the viewer is closed. Modes 1 and 2 return once the other program has been
// started or asked to open the file, so the file must still exist after the call. Any other mode
// opens nothing and returns false without a message.
bool OpenGeneratedFile(const QString &fileName, QWidget *owner)
{
    switch (editorEnvironment().EditorMode()) {
    case 0: ShowFileInViewer(fileName, owner); return true;
    case 1: {
        const QString error = StartExternalEditor(editorEnvironment().ExternalEditor(), fileName);
        if (!error.isEmpty()) {
            ShowErrorMessage(error);
            return false;
        }
        return true;
    }
    case 2:
        // The path is made absolute first, because a relative one would give a URL that doesn't
        // say where the file is.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()))) {
            ShowErrorMessage(QStringLiteral("Nemohu otevřít soubor %1").arg(fileName));
            return false;
        }
        return true;
    default: return false;
    }
}
