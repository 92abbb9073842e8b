/*
 * Shows a colour with a caption on it, lets the user change it through Qt's colour dialog, and
 * picks folders. A left click runs Execute, which hands the dialog the custom colours and the
 * current colour and takes over the result only when the dialog is accepted.
 */
#include "editors/ui/colorpanel.h"

#include "editors/grid_logic.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>

// Red is in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue. A negative value gives
// light grey, which ValueFromColor does not turn back into it.
QColor ColorFromValue(qint32 value)
{
    if (value < 0)
        return QColor(Qt::lightGray);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

qint32 ValueFromColor(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

TColorPanel::TColorPanel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    RunDialog = [](QColorDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
}

void TColorPanel::SetColor(qint32 colour)
{
    m_color = colour;
    // In ConfigureFonts mode the caption colour is the edited value, so a new background must not
    // replace it.
    if (!ConfigureFonts)
        m_fontColor = PanelCaptionColor(colour);
    update();
}

bool TColorPanel::Execute()
{
    QColorDialog dialog(this);
    // Emitted before CustomColors is read, so a handler can still fill the list.
    emit OnBeforeExecute();
    // The custom colours are the dialog's own (a process-wide set in Qt):
    // loaded from the panel's list before, read back after.
    for (int i = 0; i < QColorDialog::customCount() && i < CustomColors.size(); ++i) {
        const QString line = CustomColors.at(i);
        bool ok = false;
        // The digits here are RRGGBB, the reverse of the panel's values; a line without "=" fails
        // to parse and leaves its slot alone.
        const uint rgb = line.section(u'=', 1).toUInt(&ok, 16);
        if (ok)
            QColorDialog::setCustomColor(i, QColor::fromRgb(rgb));
    }
    dialog.setCurrentColor(ColorFromValue(ConfigureFonts ? m_fontColor : m_color));
    if (!RunDialog || !RunDialog(dialog))
        return false;
    const qint32 chosen = ValueFromColor(dialog.currentColor());
    if (ConfigureFonts) {
        m_fontColor = chosen;
        update();
    } else {
        SetColor(chosen);
    }
    CustomColors.clear();
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        CustomColors << QStringLiteral("Color%1=%2")
                            .arg(QChar(u'A' + i))
                            .arg(QString::number(QColorDialog::customColor(i).rgb() & 0xFFFFFF, 16)
                                     .rightJustified(6, u'0')
                                     .toUpper());
    emit OnAfterExecute();
    return true;
}

void TColorPanel::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Execute();
}

void TColorPanel::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before QFrame opens its own on the same widget.
        QPainter p(this);
        p.fillRect(contentsRect(), ColorFromValue(m_color));
        p.setPen(ColorFromValue(m_fontColor));
        p.drawText(contentsRect(), Qt::AlignCenter, Caption);
    }
    QFrame::paintEvent(event);
}

bool TBrowseFolderDialog::Execute(QWidget *parent)
{
    const QString chosen = Choose ? Choose(parent, title)
                                  : QFileDialog::getExistingDirectory(parent, title, QString(),
                                                                      QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}
