/*
 * Turns the custom colours that QColorDialog keeps for the whole process into settings text and
 * back, and wraps a colour dialog between the two. The saved colours are set before the dialog is
 * built and read back only after it is confirmed. Without a settings object the dialog still
 * works, but nothing is loaded or stored.
 */
#include "colorchoice.h"

#include "shell/glob.h"

#include <QColorDialog>
#include <QStringList>

namespace {

QChar letter(int index)
{
    return QChar(u'A' + index);
}

} // namespace

QString CustomColorsText()
{
    QStringList lines;
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        const QColor c = QColorDialog::customColor(i);
        // Red goes in the lowest byte: red 255, green 128, blue 0 gives 0x0080FF, written as
        // "0080FF".
        const uint bgr = uint(c.red()) | (uint(c.green()) << 8) | (uint(c.blue()) << 16);
        lines << QStringLiteral("Color%1=%2").arg(letter(i)).arg(QString::number(bgr, 16).rightJustified(6, u'0').toUpper());
    }
    return lines.join(QLatin1Char('\n'));
}

void LoadCustomColors(const QString &text)
{
    for (const QString &raw : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // In "ColorA=0080FF" the letter stands at position 5 and the equals sign at 6; lines of
        // another shape are skipped.
        if (eq != 6 || !line.startsWith(QLatin1String("Color"), Qt::CaseInsensitive))
            continue;
        // "C" or "c" gives 2; a character before "A" gives a negative index, refused below.
        const int index = line.at(5).toUpper().unicode() - u'A';
        bool ok = false;
        const uint bgr = line.mid(eq + 1).toUInt(&ok, 16);
        if (!ok || index < 0 || index >= QColorDialog::customCount() || bgr > 0xFFFFFF)
            continue;
        QColorDialog::setCustomColor(index, QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
    }
}

QColor ChooseColorWithCustomColors(const QColor &initial, QWidget *parent)
{
    TGlobal *g = GlobalSettingsIfAny();
    if (g)
        LoadCustomColors(g->CustomColors);
    QColorDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (g) {
        const QString text = CustomColorsText();
        if (text != g->CustomColors) {
            g->CustomColors = text;
            if (!g->SaveSettings(false))
                qWarning("The custom colours could not be written to the settings");
        }
    }
    return dialog.selectedColor();
}
