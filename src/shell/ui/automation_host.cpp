/*
 * Carries out the automation server's requests on the main window and its MDI area. The open
 * models are looked up in the area's subwindows on each call, so no list has to be kept in step
 * with windows the user opens or closes. The server is created and registered in the constructor,
 * and its BusLost signal leads to busLost, which either ends the run or hands it over to the user.
 * This object is a child of the main window and the server a child of this object, so both are
 * destroyed with the window.
 */
#include "automation_host.h"

#include "diagram/ui/design.h"
#include "document/model.h"
#include "mdi.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtDebug>

TMainWindowAutomation::TMainWindowAutomation(Tf_mdimain &window, bool automationStart)
    : QObject(&window), m_window(window), m_automationStart(automationStart)
{
    m_server = new TCommand2(*this, QDBusConnection::sessionBus(), this);
    QString error;
    if (!m_server->Register(&error))
        qWarning().noquote() << QStringLiteral("Automatizační služba %1 nebyla spuštěna: %2")
                                    .arg(QString::fromLatin1(kAutomationService), error);
    connect(m_server, &TCommand2::BusLost, this, &TMainWindowAutomation::busLost);
}

void TMainWindowAutomation::busLost()
{
    if (!m_automationStart || m_window.isVisible())
        return;  // the user's own run goes on without the service
    QStringList unsaved;
    // A model that has no file yet is listed by its model name.
    for (TModel *m : Models())
        if (m->Changed)
            unsaved << (m->FileName.isEmpty() ? m->TitleBlock.ModelName : m->FileName);
    if (unsaved.isEmpty()) {
        qInfo().noquote() << QStringLiteral("Sběrnice sezení skončila: program končí");
        ExitProgram();
        return;
    }
    qWarning().noquote() << QStringLiteral("Sběrnice sezení skončila; neuložené modely zůstávají otevřené: %1")
                                .arg(unsaved.join(QStringLiteral(", ")));
    // From here the run counts as the user's: a further busLost returns at its first test, and
    // closing the last window ends the program.
    m_automationStart = false;
    QGuiApplication::setQuitOnLastWindowClosed(true);
    ShowMain();
}

// Returns null when no window could be opened. Otherwise the new window's view changes are routed
// to the main window.
TModel *TMainWindowAutomation::LoadModel(const QString &fileName)
{
    // As the Open command, but without the recent-files entry.
    tf_design *window = ::OpenModelWindow(m_window.MdiArea(), fileName);
    if (!window)
        return nullptr;
    window->OnViewChanged = [this](tf_design *sender) { m_window.DesignNotify(sender); };
    return window->Model();
}

QList<TModel *> TMainWindowAutomation::Models() const
{
    QList<TModel *> models;
    // Creation order keeps the list independent of which window is active. Subwindows that are not
    // designs, or have no model, are left out.
    for (QMdiSubWindow *child : m_window.MdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (auto *design = qobject_cast<tf_design *>(child))
            if (design->Model())
                models << design->Model();
    return models;
}

void TMainWindowAutomation::CloseModel(TModel *model)
{
    for (QMdiSubWindow *child : m_window.MdiArea()->subWindowList())
        if (auto *design = qobject_cast<tf_design *>(child); design && design->Model() == model) {
            // No question is asked here. The search stops at the first window showing the model,
            // and an unknown model changes nothing.
            design->CloseWithoutQuery();
            return;
        }
}

void TMainWindowAutomation::ShowMain()
{
    m_window.show();
    m_window.raise();
}

void TMainWindowAutomation::HideMain() { m_window.hide(); }

void TMainWindowAutomation::TileWindows() { m_window.MdiArea()->tileSubWindows(); }

void TMainWindowAutomation::CascadeWindows() { m_window.MdiArea()->cascadeSubWindows(); }

void TMainWindowAutomation::ExitProgram()
{
    // After the reply has gone out: the client hears the call succeeded.
    QTimer::singleShot(0, &m_window, [this] {
        // A close that is refused leaves the window visible, so the quit below is skipped and the
        // run goes on.
        m_window.close();
        // A hidden main window (an automation start) may be the last one:
        // closing it ends the run only when it was shown.
        if (!m_window.isVisible())
            QCoreApplication::quit();
    });
}
