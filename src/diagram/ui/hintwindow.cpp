/*
 * Shows, moves and hides a tooltip-style label for the diagram shape under the mouse. Each update
 * asks the shape for its text at the logical point, and m_state compares shape and text with what
 * it holds to decide between hiding, showing anew and leaving the label alone. The screen point
 * serves for placement alone.
 */
#include "hintwindow.h"

#include "diagram/graph_base.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QToolTip>

TMyHintWindow::TMyHintWindow(QWidget *owner) : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
{
    setObjectName(QStringLiteral("HintWindow"));
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    setWordWrap(true);
    setMargin(2);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    hide();
}

void TMyHintWindow::UpdateHint(TGrBase *shape, QPoint screen, QPoint logical)
{
    // No shape gives an empty text, so m_state gets a defined input in that case too.
    const QString text = shape ? shape->GetHint(logical.x(), logical.y()) : QString();
    switch (m_state.Update(shape, text)) {
    case THintState::Hide: SetShown(false); break;
    case THintState::Show: ShowHintAt(text, screen.x(), screen.y()); break;
    case THintState::Keep: break;
    }
}

void TMyHintWindow::ShowHintAt(const QString &text, int screenX, int screenY)
{
    if (m_shown)
        SetShown(false);
    m_shown = true;
    QString t = text.trimmed();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setText(t);
    // At most 200 pixels wide; the text wraps below that.
    const QRect bounds = QFontMetrics(font()).boundingRect(QRect(0, 0, 200, 10000), Qt::TextWordWrap, t);
    // Margin and frame count on both sides: margin 2 and a one-pixel frame add 4 + 2 + 2 = 8
    // pixels.
    resize(bounds.width() + 2 * margin() + 2 * frameWidth() + 2,
           bounds.height() + 2 * margin() + 2 * frameWidth() + 2);
    move(screenX + 15, screenY + 15);
    show();
}

void TMyHintWindow::SetShown(bool on)
{
    if (!on)
        hide();
    m_shown = on;
}
