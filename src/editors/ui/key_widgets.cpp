/*
 * Makes the small widgets of the key editors: tool buttons, length-limited memos and the page that
 * moves attributes to and from a key's columns. Build creates the page's widgets and has to run
 * before the page's Fill and Connect templates, which dereference them. No button is wired here;
 * Connect does that with the dialog's session.
 */
#include "editors/ui/key_widgets.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QTextCursor>
#include <QToolButton>

namespace keyeditors {

QToolButton *speedButton(const QString &name, const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    return b;
}

QPlainTextEdit *memo(const QString &name, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    // A longer text (typed or pasted) is cut at the limit, keeping its start.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        const QString text = edit->toPlainText();
        if (text.size() <= MemoLimit)
            return;
        // Setting the cut text would emit textChanged and run this handler again; the blocker
        // holds that back. Pasting 9500 characters into an empty memo leaves the first 9000.
        const QSignalBlocker block(edit);
        edit->setPlainText(text.left(MemoLimit));
        edit->moveCursor(QTextCursor::End);
    });
    return edit;
}

// split gives one empty line for an empty text, so that case is answered apart; "a\n" still gives
// "a" and an empty line.
QStringList linesOf(const QString &text) { return text.isEmpty() ? QStringList() : text.split(u'\n'); }

void TKeyColumnsPage::Build(QWidget *page, QGridLayout *layout, const QString &attributesName,
                            const QString &columnsName)
{
    // The members are references to the dialog's own pointers, so the assignments here fill the
    // dialog's fields.
    Attributes = new TBR2Grid(page);
    Attributes->setObjectName(attributesName);
    Attributes->setSelectionBehavior(QAbstractItemView::SelectRows);
    Attributes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Columns = new TBR2Grid(page);
    Columns->setObjectName(columnsName);
    Columns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Add = speedButton(QStringLiteral("SpeedButton1"), QStringLiteral("→"), QStringLiteral("Přidat"), page);
    Remove = speedButton(QStringLiteral("SpeedButton2"), QStringLiteral("←"), QStringLiteral("Odebrat"), page);
    Up = speedButton(QStringLiteral("b_up"), QStringLiteral("▲"), QStringLiteral("Nahoru"), page);
    Down = speedButton(QStringLiteral("b_down"), QStringLiteral("▼"), QStringLiteral("Dolů"), page);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QToolButton *b : {Add, Remove, Up, Down})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addWidget(Attributes, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->addWidget(Columns, 0, 2);
    ListText = new QLineEdit(page);
    ListText->setObjectName(QStringLiteral("e_vyraz"));
    ListText->setReadOnly(true);
    layout->addWidget(ListText, 1, 0, 1, 3);
}

} // namespace keyeditors
