#pragma once
// The program's main block: what runs before the main window exists (the
// single-instance hand-over), the main window and the data module, the
// event loop, and what runs after it.

#include <QApplication>

class QTranslator;

// The application object: an exception that escapes an event handler is
// shown in the standard error box instead of ending the program.
class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows an exception that nobody handled (a splash on screen is hidden first).
void HandleException(const QString &message);

// Loads Qt's Czech translations into the application: the translator,
// owned by the application, or none when they are not installed (Qt's
// texts then stay English).
QTranslator *InstallQtTranslations();

// What the application object carries in every run: names for the
// settings, Qt's translations, the program's icon.
void SetUpApplication();

int ProgramMain(int argc, char **argv);
