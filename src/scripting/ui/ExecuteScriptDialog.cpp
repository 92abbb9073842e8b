/*
 * Lets the user run one named script template in a modal dialog, and gives scripts file,
 * confirmation and input boxes over real windows. A script's ExecuteScript call goes to
 * ShowExecuteScriptDialog, which sets the template name and refills the list before the dialog is
 * shown. Each box takes its parent from owner(), so it sits over the installed window or, without
 * one, over the active window.
 */
#include "scripting/ui/ExecuteScriptDialog.h"

#include "model/struct_templates.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

Tf_ExecuteScript::Tf_ExecuteScript(QWidget *parent) : Tf_ExecScript(parent)
{
    setWindowTitle(QStringLiteral("Spuštění skriptu"));
    FillTemplateList();
}

bool Tf_ExecuteScript::AcceptsTemplate(const TTemplate &t) const
{
    return !TemplateNameFilter.isEmpty() && t.Name() == TemplateNameFilter && t.Language != 0 && t.MainScript && t.Enabled;
}

void ShowExecuteScriptDialog(QWidget *parent, const QString &caption, const QString &templateName, const QString &procedure,
                             int width, int height)
{
    Tf_ExecuteScript dialog(parent);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    if (!procedure.isEmpty())
        dialog.Session().ProcedureName = procedure;
    // A zero keeps the dialog's present size on that side: width 0 with height 400 changes the
    // height alone.
    if (width != 0 || height != 0)
        dialog.resize(width != 0 ? width : dialog.width(), height != 0 ? height : dialog.height());
    // The constructor filled the list while the filter was still empty, so no template was
    // accepted; the second fill finds the named one.
    dialog.TemplateNameFilter = templateName;
    dialog.FillTemplateList();
    dialog.exec();
}

QString ScriptFilterToDialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts go in pairs of description and patterns: "Text|*.txt;*.csv" becomes "Text (*.txt
    // *.csv)". A last description without patterns is dropped, and an empty filter gives an empty
    // string.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(QStringLiteral(";;"));
}

QWidget *TScriptDialogsUi::owner() const { return m_owner ? m_owner : QApplication::activeWindow(); }

QString TScriptDialogsUi::OpenFileName(const QString &filter, const QString &defaultExt, const QString &initialDir)
{
    Q_UNUSED(defaultExt);
    return QFileDialog::getOpenFileName(owner(), QString(), initialDir, ScriptFilterToDialogFilter(filter));
}

QString TScriptDialogsUi::SaveFileName(const QString &filter, const QString &defaultExt, const QString &initialDir)
{
    QFileDialog dialog(owner(), QString(), initialDir, ScriptFilterToDialogFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool TScriptDialogsUi::Confirm(const QString &text)
{
    return QMessageBox::question(owner(), QApplication::applicationName(), text, QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok;
}

bool TScriptDialogsUi::InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), caption, prompt, QLineEdit::Normal, value, &ok);
    // After a cancel the caller's value stays as it was.
    if (ok)
        value = text;
    return ok;
}

void TScriptDialogsUi::ExecuteScript(const QString &caption, const QString &templateName, const QString &procedure,
                                     int width, int height)
{
    ShowExecuteScriptDialog(owner(), caption, templateName, procedure, width, height);
}
