#include "editors/ui/key_widgets.h"

#include <QPlainTextEdit>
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
        const QSignalBlocker block(edit);
        edit->setPlainText(text.left(MemoLimit));
        edit->moveCursor(QTextCursor::End);
    });
    return edit;
}

QStringList linesOf(const QString &text) { return text.isEmpty() ? QStringList() : text.split(u'\n'); }

} // namespace keyeditors
