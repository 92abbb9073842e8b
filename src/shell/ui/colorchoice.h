#pragma once
// The colour dialogs of the program share the user's custom colours: each
// dialog opens with the colours saved in the settings ("CustomColors") and,
// when confirmed, stores them back and saves the user's settings at once,
// so they survive a cancelled settings dialog and a restart.

#include <QColor>
#include <QString>

class QWidget;

// The custom colours as the settings keep them: one line per colour,
// "ColorA=" to "ColorP=" with the colour as six hexadecimal digits in the
// blue-green-red order of the stored settings.
QString CustomColorsText();
// Sets the colour dialogs' custom colours from that text; colours it does
// not name (or names unreadably) are left as they are.
void LoadCustomColors(const QString &text);

// A colour dialog starting at `initial` with the saved custom colours; the
// chosen colour, or an invalid one when the user cancelled.
QColor ChooseColorWithCustomColors(const QColor &initial, QWidget *parent);
