/*
 * Edits a note's text and its two frame switches on two tab pages. The overrides only translate
 * between a TFreetext and the widgets, while starting, accepting and cancelling the edit are left
 * to TForm_predek_edit. CreateForNote must therefore call InitForEdit after the constructor, once
 * the widgets exist.
 */
#include "editors/ui/f_freetext_edit.h"

#include "document/model.h"
#include "model/struct_razitko.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

Tf_freetext_edit::Tf_freetext_edit(QWidget *parent) : TForm_predek_edit(parent, QStringLiteral("editorfreetext"))
{
    setWindowTitle(QStringLiteral("Text"));
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    // Created without a parent because addTab gives the page to the tab widget, which then deletes
    // it.
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("m_text"));
    pages->addTab(m_text, QStringLiteral("Text"));
    auto *view = new QWidget;
    auto *viewLayout = new QVBoxLayout(view);
    ch_screen = new QCheckBox(QStringLiteral("Rám na obrazovce"), view);
    ch_printer = new QCheckBox(QStringLiteral("Rám na tiskárně"), view);
    viewLayout->addWidget(ch_screen);
    viewLayout->addWidget(ch_printer);
    viewLayout->addStretch();
    pages->addTab(view, QStringLiteral("Zobrazení"));
    layout->addWidget(pages);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("b_ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("b_cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TForm_predek_edit::AcceptEdit);
    connect(buttons, &QDialogButtonBox::rejected, this, &TForm_predek_edit::CancelEdit);
    BindHelpButton(buttons->button(QDialogButtonBox::Help));
    layout->addWidget(buttons);
}

Tf_freetext_edit *Tf_freetext_edit::CreateForNote(QWidget *parent, TModel &model, TFreetext &note)
{
    auto *dialog = new Tf_freetext_edit(parent);
    dialog->InitForEdit(note, model.FreeTexts, model.FreeTexts, model);
    return dialog;
}

void Tf_freetext_edit::LoadControls(const TBase &object)
{
    // The cast is unchecked: the object must be a TFreetext, here and in the two overrides below.
    const auto &note = static_cast<const TFreetext &>(object);
    m_text->setPlainText(note.Text.join(u'\n'));
    ch_screen->setChecked(note.FrameOnScreen);
    ch_printer->setChecked(note.FrameOnPrinter);
}

bool Tf_freetext_edit::StoreControls(TBase &object)
{
    auto &note = static_cast<TFreetext &>(object);
    const QString text = m_text->toPlainText();
    // Splitting an empty string would yield a list with one empty line, so an empty editor is
    // stored as a list with no lines. A trailing newline does count: "a" followed by a newline
    // gives two lines, the second empty.
    note.Text = text.isEmpty() ? QStringList() : text.split(u'\n');
    note.FrameOnScreen = ch_screen->isChecked();
    note.FrameOnPrinter = ch_printer->isChecked();
    // No text or switch setting is refused, so storing cannot fail.
    return true;
}

bool Tf_freetext_edit::SameForDiscard(const TBase &edited, const TBase &typed) const
{
    const auto &note = static_cast<const TFreetext &>(edited);
    // The typed note is copied and the edited note's frame switches are laid over the copy, so the
    // comparison ignores them. If only FrameOnScreen went from true to false, the copy gets true
    // back and the notes compare equal, while a changed text line still makes them differ.
    TFreetext compared(note.Model);
    compared.Assign(typed);
    compared.FrameOnScreen = note.FrameOnScreen;
    compared.FrameOnPrinter = note.FrameOnPrinter;
    return note.IsEqualTo(compared);
}
