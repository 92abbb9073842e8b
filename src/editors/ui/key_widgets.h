#pragma once
// Small pieces the index and alternate-key editors share.

#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace keyeditors {

// The most characters a description or notes box takes.
constexpr int MemoLimit = 9000;

QToolButton *speedButton(const QString &name, const QString &text, const QString &tip, QWidget *parent);
// A memo that takes at most MemoLimit characters.
QPlainTextEdit *memo(const QString &name, QWidget *parent);
QStringList linesOf(const QString &text);

} // namespace keyeditors
