/*
 * Turns prompt calls into modal message boxes and maps the pressed button back to the prompt's own
 * answers. Messages and questions both pass through runBox, which also fixes the button that
 * Escape stands for: No for a yes/no question, Cancel wherever the box offers it.
 */
#include "msgprompt.h"

#include "splash.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon boxIcon(IUserPrompt::Icon icon)
{
    switch (icon) {
    case IUserPrompt::Information: return QMessageBox::Information;
    case IUserPrompt::Warning: return QMessageBox::Warning;
    case IUserPrompt::Error: return QMessageBox::Critical;
    case IUserPrompt::Question: return QMessageBox::Question;
    }
    // Reached only by a value outside the enum.
    return QMessageBox::NoIcon;
}

// The texts carry Windows line ends ("\r\n"); the box wants plain ones.
QString boxText(const QString &text)
{
    QString t = text;
    // Pairs go first: "a\r\nb" becomes "a\nb", while replacing single "\r" first would give two
    // line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// The escape button must be one of the given buttons, or Escape would not be tied to it.
int runBox(const QString &text, IUserPrompt::Icon icon, QMessageBox::StandardButtons buttons,
           QMessageBox::StandardButton escape)
{
    HideSplashForMessage();
    QMessageBox box(boxIcon(icon), QStringLiteral("Brindle 2"), boxText(text), buttons,
                    QApplication::activeWindow());
    box.setEscapeButton(escape);
    return box.exec();
}

} // namespace

void HideSplashForMessage()
{
    if (Tf_splash *splash = Tf_splash::Current()) {
        splash->hide();
        // Lets the hiding take effect on screen before the box starts its own event loop.
        QCoreApplication::processEvents();
    }
}

void TMessageBoxPrompt::showMessage(const QString &text, Icon icon)
{
    runBox(text, icon, QMessageBox::Ok, QMessageBox::Ok);
}

IUserPrompt::Answer TMessageBoxPrompt::ask(const QString &text, Buttons buttons, Icon icon)
{
    switch (buttons) {
    case OkOnly:
        runBox(text, icon, QMessageBox::Ok, QMessageBox::Ok);
        return Ok;
    case YesNo:
        // Anything but Yes counts as No.
        return runBox(text, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes
                   ? Yes
                   : No;
    case YesNoCancel:
        switch (runBox(text, icon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
        case QMessageBox::Yes: return Yes;
        case QMessageBox::No: return No;
        // Cancel also covers Escape, so a dismissed box never reads as consent.
        default: return Cancel;
        }
    case YesNoCancelAll:
        switch (runBox(text, icon, QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel,
                       QMessageBox::Cancel)) {
        case QMessageBox::Yes: return Yes;
        case QMessageBox::YesToAll: return All;
        case QMessageBox::No: return No;
        default: return Cancel;
        }
    }
    return Cancel;
}

void TMessageBoxPrompt::processEvents()
{
    QCoreApplication::processEvents();
}
