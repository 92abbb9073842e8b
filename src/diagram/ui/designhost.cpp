/*
 * Provides the default behaviour of the host interface and keeps the pointer that decides which
 * host is in force. designHost() returns the installed object or, when none is set, a plain
 * IDesignHost created on first use. The base Clipboard and Gallery return function-local statics,
 * so hosts that do not override them share one instance of each.
 */
#include "designhost.h"

#include "document/clipboard.h"
#include "document/gallery.h"

#include <QColorDialog>
#include <QFileDialog>

namespace {

IDesignHost *g_host = nullptr;

IDesignHost &builtIn()
{
    static IDesignHost host;
    return host;
}

} // namespace

TSchranka &IDesignHost::Clipboard()
{
    static TSchranka clipboard;
    return clipboard;
}

TGalerie &IDesignHost::Gallery()
{
    static TGalerie gallery;
    return gallery;
}

QFont IDesignHost::DefaultModelFont() const
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    return font;
}

QString IDesignHost::AskSaveFileName(QWidget *owner, const QString &title, const QString &folder,
                                     const QString &filter, const QString &suffix)
{
    QFileDialog dialog(owner, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString IDesignHost::AskOpenFileName(QWidget *owner, const QString &title, const QString &fileName,
                                     const QString &filter)
{
    QFileDialog dialog(owner, title, fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Preselects the file; an empty name would leave nothing to select.
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

IDesignHost &designHost()
{
    return g_host ? *g_host : builtIn();
}

void setDesignHost(IDesignHost *host)
{
    // Only the pointer is stored, so the host must stay alive until another one or nullptr
    // replaces it.
    g_host = host;
}

QColor IDesignHost::ChooseColor(QWidget *owner, const QColor &initial)
{
    return QColorDialog::getColor(initial, owner);
}
