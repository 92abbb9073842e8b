#include "program.h"

#include "connections/ui/reveng_dialog.h"
#include "generation/ui/database_pages.h"

#include "datamodul.h"
#include "mdi.h"
#include "msgprompt.h"
#include "qtprinter.h"
#include "shell/cmdline.h"
#include "shell/glob.h"
#include "shell/handover.h"
#include "splash.h"

#include "document/DefinitionStore.h"
#include "model/errors.h"
#include "model/streamy.h"
#include "model/prompt.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ESilentAbort &) {
    } catch (const EBrindleError &e) {
        HandleException(e.message());
    } catch (const std::exception &e) {
        HandleException(QString::fromUtf8(e.what()));
    }
    return false;
}

void HandleException(const QString &message)
{
    ShowErrorMessage(message); // the message-box prompt hides the splash first
}

QTranslator *InstallQtTranslations()
{
    // Qt's own texts (file, colour, font and print dialogs, the buttons of
    // the message boxes) in Czech, as the rest of the program; without the
    // translation files they stay in English.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

void SetUpApplication()
{
    QApplication::setOrganizationName(QStringLiteral("mallow"));
    QApplication::setApplicationName(QStringLiteral("brindle2"));
    QApplication::setApplicationVersion(ProgramVersionText());
    // The window titles are the program's own ("Brindle 2", "Brindle 2 -
    // [model]"): no application display name, which the window system
    // would add to each of them a second time.
    InstallQtTranslations();
    QApplication::setWindowIcon(ProgramIcon());
}

namespace {

// Ends the run with the first paint of the main window after the deferred
// start-up (a model the command line names is open by then).  The start-up
// benchmark sets BRINDLE_QUIT_WHEN_READY to time a start without a user.
class TQuitWhenReady : public QObject
{
public:
    explicit TQuitWhenReady(Tf_mdimain &window) : QObject(&window), m_window(window)
    {
        m_poll.setInterval(1);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (!m_window.StartupDone())
                return;
            m_poll.stop();
            qApp->installEventFilter(this);
            m_window.update();
        });
        m_poll.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Any widget of the window: the window itself may be covered
        // entirely by its children and get no paint of its own.
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == &m_window) {
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    Tf_mdimain &m_window;
    QTimer m_poll;
};

} // namespace

int ProgramMain(int argc, char **argv)
{
    GrowHeapInLargeSteps();
    TApplication app(argc, argv);
    SetUpApplication();
    const QStringList args = QApplication::arguments().mid(1);

    // Before anything is built: a second start hands its file over and ends;
    // a first one listens at once, so that a start a moment later finds it,
    // and keeps the files it gets until the window can open them.
    // (The random numbers of the program come from QRandomGenerator, which
    // seeds itself.)
    THandOverServer handOver;
    handOver.Hold();
    if (HandOverOrListen(args, HandOverServerName(), handOver))
        return 0;

    TMessageBoxPrompt prompt;
    setUserPrompt(&prompt);
    const bool automation = IsAutomationStart(args);
    // An automation start has no window on screen: the run ends when the
    // automation client ends it, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(!automation);

    int result = 0;
    {
        Tf_mdimain::Options options;
        options.automationStart = automation;
        options.arguments = args;
        options.services.printer = std::make_unique<TQtPrinterAccess>();
        options.services.definitions = std::make_unique<TDefinitionStore>();
        Tf_mdimain mainWindow(std::move(options));
        TDataModule1 dataModule;
        // The settings dialog's pages of the enabled databases and the
        // data-type maps.
        RegisterDatabaseSettingsPages();
        // Models that scripts build from a "Schema" open in new windows.
        RegisterSchemaForTemplateRuns();
        TWindowSchemaHost schemaWindows(&mainWindow);
        setSchemaHost(&schemaWindows);
        QObject::connect(&handOver, &THandOverServer::fileReceived, &mainWindow,
                         [&mainWindow](const QString &path) { mainWindow.OpenFileKeepActive(path); });
        handOver.Release();
        if (!automation)
            mainWindow.showMaximized();
        // The deferred start-up (the desktop, the command line's file, the
        // start templates) runs as soon as the event loop does, not on the
        // first tick of the window's half-second timer.
        QMetaObject::invokeMethod(&mainWindow, &Tf_mdimain::Timer1Timer, Qt::QueuedConnection);
        if (qEnvironmentVariableIsSet("BRINDLE_QUIT_WHEN_READY"))
            new TQuitWhenReady(mainWindow);
        result = QApplication::exec();
        setSchemaHost(nullptr);
    }
    FreeGlobalSettings();
    setUserPrompt(nullptr);
    return result;
}
