/*
 * Shows HTML help pages in a single shared window and works out which page F1 should open. Context
 * and index requests both end in showFile, which checks the file before it creates or reuses the
 * window. The key filter takes F1 on a widget, climbs its parents for a help context and sends the
 * result down the same path.
 */
#include "helpwindow.h"

#include "shell/glob.h"
#include "shell/helpmap.h"

#include "editors/ui/form_predek.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Becomes null by itself when the window is deleted on closing, so the next request builds a new
// one instead of using a dangling pointer.
QPointer<THelpWindow> g_window;

bool showFile(const QString &page)
{
    // Without the index page every topic is refused, even one whose own file exists.
    if (page.isEmpty() || !HelpAvailable())
        return false;
    const QString path = HelpFolder() + page;
    if (!QFileInfo(path).isFile())
        return false;
    if (!g_window)
        g_window = new THelpWindow();
    g_window->ShowPage(path);
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return true;
}

} // namespace

THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("f_help"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Nápověda - Brindle 2"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("Browser"));
    // Local pages open here; a web address goes to the desktop's browser.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({HelpFolder()});
    layout->addWidget(m_browser);
    resize(640, 520);
}

QString THelpWindow::CurrentPage() const
{
    return m_browser->source().toLocalFile();
}

void THelpWindow::ShowPage(const QString &fileName)
{
    m_browser->setSource(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

QString HelpFolder()
{
    const TGlobal *g = GlobalSettingsIfAny();
    const QString folder = g && !g->HelpFile.isEmpty() ? g->HelpFile : ProgramDataDirectory() + QStringLiteral("help/");
    // Callers append a bare page name, so the trailing slash must be there.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool HelpAvailable()
{
    return QFileInfo(HelpFolder() + HelpIndexPage()).isFile();
}

bool ShowHelpContext(int context)
{
    return showFile(HelpPageForContext(context));
}

bool ShowHelpIndex()
{
    return showFile(HelpIndexPage());
}

THelpWindow *HelpWindowIfAny()
{
    return g_window.data();
}

void CloseHelpWindow()
{
    delete g_window.data();
}

int HelpContextOf(QWidget *widget, int fallback)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant own = w->property("HelpContext");
        // A zero or negative value counts as unset, and the search goes on to the parent. With 0
        // on a field and 12 on its dialog, the result is 12.
        if (own.isValid() && own.toInt() > 0)
            return own.toInt();
        if (auto *form = qobject_cast<TForm_predek *>(w); form && form->HelpContext > 0)
            return form->HelpContext;
        if (w->isWindow() && w->windowType() == Qt::Dialog)
            break;  // the topic of the dialog, never of the window behind it
    }
    return fallback;
}

bool THelpKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1
        || !watched->isWidgetType())
        return false;
    // The key goes to the focused widget first: its window's topic.
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() == HelpWindowIfAny())
        return false;
    // F1 is consumed even when no page was found; otherwise an unhandled key would travel on to
    // the parent widgets and come through this filter again.
    ShowHelpContext(HelpContextOf(target, m_fallback));
    return true;
}
