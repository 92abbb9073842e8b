#include "automation_host.h"

#include "diagram/ui/design.h"
#include "document/model.h"
#include "mdi.h"

#include <QDBusConnection>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtDebug>

TMainWindowAutomation::TMainWindowAutomation(Tf_mdimain &window) : QObject(&window), m_window(window)
{
    m_server = new TAutomationServer(*this, QDBusConnection::sessionBus(), this);
    QString error;
    if (!m_server->Register(&error))
        qWarning().noquote() << QStringLiteral("Automatizační služba %1 nebyla spuštěna: %2")
                                    .arg(QString::fromLatin1(kAutomationService), error);
}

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
        m_window.close();
        // A hidden main window (an automation start) may be the last one:
        // closing it ends the run only when it was shown.
        if (!m_window.isVisible())
            QCoreApplication::quit();
    });
}
