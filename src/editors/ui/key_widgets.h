#pragma once
// Small pieces the index and alternate-key editors share.

#include "editors/ui/br2grid.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QToolButton>

class QGridLayout;
class QPlainTextEdit;
class QWidget;

namespace keyeditors {

// The most characters a description or notes box takes.
constexpr int MemoLimit = 9000;

QToolButton *speedButton(const QString &name, const QString &text, const QString &tip, QWidget *parent);
// A memo that takes at most MemoLimit characters.
QPlainTextEdit *memo(const QString &name, QWidget *parent);
QStringList linesOf(const QString &text);

// The column page of the index and alternate-key editors: the entity's
// attributes on the left, the key's columns on the right, the buttons that
// add, remove and move columns between them and the column list below.  The
// dialog owns the widgets (its tests reach them by its own names); the page
// makes, lays out and wires them to the session's column list.
struct TKeyColumnsPage
{
    TBR2Grid *&Attributes, *&Columns;
    QToolButton *&Add, *&Remove, *&Up, *&Down;
    QLineEdit *&ListText;

    // Makes the widgets on page and lays them into rows 0 and 1 of layout;
    // the grids' own columns are the dialog's to set.
    void Build(QWidget *page, QGridLayout *layout, const QString &attributesName, const QString &columnsName);

    template <class Session> void Fill(const Session &session) const
    {
        session.FillAttributeGrid(*Attributes);
        session.FillColumnGrid(*Columns);
        ListText->setText(session.ColumnListText());
    }

    // A double click on an attribute adds it; on a column's name removes it,
    // on its direction turns it round.
    template <class Session> void Connect(QObject *context, Session &session) const
    {
        const auto add = [this, &session] {
            if (session.Columns().Add(Attributes->CurrentGridRow() - 1))
                Fill(session);
        };
        const auto remove = [this, &session] {
            if (session.Columns().Remove(Columns->CurrentGridRow() - 1))
                Fill(session);
        };
        const auto move = [this, &session](int delta) {
            const int row = Columns->CurrentGridRow();
            if (!session.Columns().Move(row - 1, delta))
                return;
            Fill(session);
            Columns->SetCurrentGridRow(row + delta);
        };
        QObject::connect(Add, &QToolButton::clicked, context, add);
        QObject::connect(Attributes, &QTableWidget::cellDoubleClicked, context, add);
        QObject::connect(Remove, &QToolButton::clicked, context, remove);
        QObject::connect(Columns, &QTableWidget::cellDoubleClicked, context,
                         [this, &session, remove](int row, int column) {
                             if (column == 0)
                                 remove();
                             else if (session.Columns().ToggleDescending(row))
                                 Fill(session);
                         });
        QObject::connect(Up, &QToolButton::clicked, context, [move] { move(-1); });
        QObject::connect(Down, &QToolButton::clicked, context, [move] { move(1); });
    }
};

} // namespace keyeditors
