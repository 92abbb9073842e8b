#pragma once

#include <QBoxLayout>
#include <QString>
#include <QToolButton>

// One button of a template window's tool row: named for the tests and the
// scripts that find it, its caption and its hint.
inline void AddToolButton(QWidget *parent, QBoxLayout *row, QToolButton *&button, const char *name, const QString &text,
                          const QString &hint)
{
    button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    row->addWidget(button);
}
