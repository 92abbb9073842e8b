// Opening files, the command line, the recent-files menus and the desktop
// record of the main window.

#include "mdi.h"

#include "shell/cmdline.h"
#include "shell/history.h"
#include "versionmanager.h"
#include "shell/settingskey.h"

#include "diagram/ui/design.h"
#include "model/errors.h"
#include "model/prompt.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>

namespace {

const QString kDesktopKey = QStringLiteral("savedesktop");

} // namespace

void Tf_mdimain::OpenCommand()
{
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QString(), GlobalSettings().ModelDir,
        QStringLiteral("Datovy model (*.dm2 *.dmr);;Projekt (*.dp2);;Datový model XML (*.dmx);;Všechny soubory (*)"));
    for (const QString &file : files)
        OpenFile(file);
}

QMdiSubWindow *Tf_mdimain::OpenFile(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        userPrompt().showMessage(QStringLiteral("Soubor %1 neexistuje.").arg(fileName), IUserPrompt::Error);
        return nullptr;
    }
    try {
        if (QFileInfo(fileName.trimmed()).suffix().compare(QStringLiteral("DP2"), Qt::CaseInsensitive) == 0) {
            // A project opens in a version manager; one that cannot be read
            // closes it again (the user has been told) and is not recorded.
            Tf_verze *manager = ShowVersionManager();
            QMdiSubWindow *child = qobject_cast<QMdiSubWindow *>(manager->parentWidget());
            try {
                manager->LoadProject(fileName);
            } catch (const EBrindleError &) {
                delete child;
                return nullptr;
            }
            m_recentFiles->AddFile(fileName);
            return child;
        }
        // A file that is open already: its window comes forward instead
        // of a second window over a second copy of the model, whose saves
        // would overwrite each other.
        if (QMdiSubWindow *open = OpenWindowOfFile(fileName)) {
            if (open->isMinimized())
                open->showNormal();
            m_mdi->setActiveSubWindow(open);
            m_recentFiles->AddFile(fileName);
            return open;
        }
        QMdiSubWindow *window = OpenModelWindow(fileName);
        // Only a file that opened goes to the recent files.
        if (window)
            m_recentFiles->AddFile(fileName);
        return window;
    } catch (const ESilentAbort &) {
    } catch (const EBrindleError &e) {
        // The loaders show their own errors; this one escaped them.
        ShowErrorMessage(e.message());
    }
    return nullptr;
}

QMdiSubWindow *Tf_mdimain::OpenWindowOfFile(const QString &fileName) const
{
    const QFileInfo wanted(fileName);
    const QString canonical = wanted.canonicalFilePath();
    for (QMdiSubWindow *child : m_mdi->subWindowList()) {
        auto *design = qobject_cast<tf_design *>(child);
        if (!design || design->VersionManagerMode())
            continue;
        const QString name = design->GetModelFileName();
        if (name.isEmpty())
            continue;
        const QFileInfo open(name);
        if (open.canonicalFilePath() == canonical && !canonical.isEmpty())
            return child;
    }
    return nullptr;
}

QMdiSubWindow *Tf_mdimain::OpenFileKeepActive(const QString &fileName)
{
    QMdiSubWindow *before = m_mdi->activeSubWindow();
    QMdiSubWindow *opened = OpenFile(fileName);
    if (before && m_mdi->subWindowList().contains(before))
        m_mdi->setActiveSubWindow(before);
    return opened;
}

void Tf_mdimain::RunCommandLine(const QStringList &restored)
{
    const TCommandLineAction action = ParseCommandLine(m_arguments, restored);
    switch (action.kind) {
    case TCommandLineAction::Nothing:
        break;
    case TCommandLineAction::Open:
        OpenFile(action.file);
        break;
    case TCommandLineAction::Print:
        // Opened directly: no project files, no recent-files entry.  The
        // pages are printed without the print dialog and the main window is
        // asked to close (its model windows are asked as at any close).
        if (auto *window = qobject_cast<tf_design *>(OpenModelWindow(action.file))) {
            PrintModelWindow(window);
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
        break;
    case TCommandLineAction::Error:
        userPrompt().showMessage(action.message, IUserPrompt::Error);
        break;
    }
}

void Tf_mdimain::RestoreDesktop(QStringList &names)
{
    const TSettingsKey key(TSettingsKey::User, kDesktopKey);
    for (const QString &window : key.ReadSections()) {
        const QString file = key.ReadString(window, QStringLiteral("FileName"), QString());
        const int left = key.ReadInteger(window, QStringLiteral("Left"), 10);
        const int top = key.ReadInteger(window, QStringLiteral("Top"), 20);
        const int right = key.ReadInteger(window, QStringLiteral("Right"), 300);
        const int bottom = key.ReadInteger(window, QStringLiteral("Bottom"), 300);
        const int state = key.ReadInteger(window, QStringLiteral("WindowState"), 0);
        names << file;
        if (QMdiSubWindow *w = OpenFile(file)) {
            if (state == 1)
                w->showMinimized();
            else if (state == 2)
                w->showMaximized();
            else {
                // A new window opens maximized when it is the first: the
                // record's normal state and place win.
                w->showNormal();
                w->setGeometry(left, top, right - left, bottom - top);
            }
        }
        QCoreApplication::processEvents();
    }
}

void Tf_mdimain::SaveDesktop()
{
    TSettingsKey key(TSettingsKey::User, kDesktopKey);
    key.EraseKey();
    const QList<QMdiSubWindow *> children = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (int i = int(children.size()) - 1; i >= 0; --i) {
        QMdiSubWindow *child = children[i];
        QString fileName;
        if (const auto *design = qobject_cast<const tf_design *>(child)) {
            // A version shown by the version manager belongs to its project.
            if (!design->VersionManagerMode())
                fileName = design->GetModelFileName();
        } else if (const auto *window = dynamic_cast<const IDesktopWindow *>(child->widget())) {
            fileName = window->DesktopFileName();
        }
        if (fileName.trimmed().isEmpty())
            continue;
        const QString section = QStringLiteral("f%1").arg(i);
        const QRect r = child->isMinimized() || child->isMaximized() ? child->normalGeometry() : child->geometry();
        key.WriteString(section, QStringLiteral("FileName"), fileName);
        key.WriteInteger(section, QStringLiteral("Left"), r.left());
        key.WriteInteger(section, QStringLiteral("Top"), r.top());
        key.WriteInteger(section, QStringLiteral("Right"), r.left() + r.width());
        key.WriteInteger(section, QStringLiteral("Bottom"), r.top() + r.height());
        key.WriteInteger(section, QStringLiteral("WindowState"),
                         child->isMinimized() ? 1 : child->isMaximized() ? 2 : 0);
    }
    if (!key.Flush())
        qWarning("The open windows could not be recorded in the settings");
}

void Tf_mdimain::AddRecentMenuItem(THistoryStringList &list, const QString &fileName, int position)
{
    const int number = position == -1 ? list.Count() : position + 1;
    // The list owns the item and frees it with its entry.
    auto *item = new QAction(fileName);
    item->setData(number);
    // Queued: opening re-adds the name, which frees the clicked item.
    QPointer<QAction> guard(item);
    connect(item, &QAction::triggered, this, [this, guard] {
        if (guard)
            RecentFileClick(guard);
    }, Qt::QueuedConnection);
    list.SetItem(number - 1, item);
    const QList<QAction *> existing = m_openAgain->actions();
    m_openAgain->insertAction(existing.isEmpty() ? nullptr : existing.first(), item);
}

void Tf_mdimain::RecentFileClick(QAction *item)
{
    const int index = m_recentFiles->IndexOfItem(item);
    if (index >= 0)
        OpenFile(m_recentFiles->Name(index));
}

void Tf_mdimain::OpenRecentMenuItem(QAction *item)
{
    OpenFile(item->text());
}

void Tf_mdimain::FillRecentDropDown()
{
    m_recentDropDown->clear();
    for (QAction *source : m_openAgain->actions()) {
        QAction *copy = m_recentDropDown->addAction(source->text());
        QPointer<QAction> guard(copy);
        connect(copy, &QAction::triggered, this, [this, guard] {
            if (guard)
                OpenRecentMenuItem(guard);
        }, Qt::QueuedConnection);
    }
}
