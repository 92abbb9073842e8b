/*
 * Runs an import script on a file that the user picks, in a dialog built on the general script
 * dialog. The run button leads to RunImport, which checks the file, puts its name into Import and
 * only then starts the chosen template. The script sees that same Import object, so the name must
 * be set before the run.
 */
#include "scripting/ui/ImportModel.h"

#include "model/prompt.h"
#include "scripting/ui/ExecuteScriptDialog.h"
#include "model/struct_templates.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr qint32 kImportCategory = 10;

} // namespace

Tf_ImportModel::Tf_ImportModel(QWidget *parent) : Tf_ExecScript(parent)
{
    setWindowTitle(QStringLiteral("Import modelu z externího souboru"));
    HelpContext = 1320;
    // The first label found is one the base class made; the search must come before this
    // constructor adds a label of its own.
    if (auto *label = findChild<QLabel *>())
        label->setText(QStringLiteral("Výběr skriptu pro import dat:"));
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Importovat ze souboru:"), this);
    EdImportedFile = new QLineEdit(this);
    EdImportedFile->setObjectName(QStringLiteral("EdImportedFile"));
    SbSelectFile = new QToolButton(this);
    SbSelectFile->setText(QStringLiteral("…"));
    label->setBuddy(EdImportedFile);
    row->addWidget(label);
    row->addWidget(EdImportedFile, 1);
    row->addWidget(SbSelectFile);
    TopLayout->addLayout(row);
    connect(SbSelectFile, &QToolButton::clicked, this, &Tf_ImportModel::selectFile);
    // The run goes through the file check first.
    disconnect(b_run, &QPushButton::clicked, nullptr, nullptr);
    connect(b_run, &QPushButton::clicked, this, &Tf_ImportModel::RunImport);
    // The list is filled here and not in the base constructor, where a virtual call would not
    // reach this class's AcceptsTemplate.
    FillTemplateList();
}

bool Tf_ImportModel::AcceptsTemplate(const TTemplate &t) const
{
    return t.Language != 0 && t.MainScript && t.Enabled && t.Category == kImportCategory;
}

void Tf_ImportModel::RegisterScriptObjects(TScriptEngine2 &engine)
{
    // The engine gets the address of the dialog's own member, so what RunImport stores there is
    // what the script reads.
    engine.AddNamedItem(QStringLiteral("Import"), &Import);
}

void Tf_ImportModel::UpdateControls()
{
    Tf_ExecScript::UpdateControls();
    // Unlike the other dialogs the import offers its whole list.
    Cb_Templates->setEnabled(!Running() && Cb_Templates->count() > 0);
    if (EdImportedFile) {
        EdImportedFile->setEnabled(!Running());
        SbSelectFile->setEnabled(!Running());
    }
}

QString Tf_ImportModel::FileFilter() const
{
    // File types "XML|*.xml" give "XML (*.xml);;Všechny soubory (*)"; without any, the entry for
    // all files stands alone.
    const QString own = ScriptFilterToDialogFilter(Import.DefaultFileTypes);
    const QString all = QStringLiteral("Všechny soubory (*)");
    return own.isEmpty() ? all : own + QStringLiteral(";;") + all;
}

void Tf_ImportModel::selectFile()
{
    const QString chosen = QFileDialog::getOpenFileName(this, windowTitle(), EdImportedFile->text(), FileFilter());
    if (!chosen.isEmpty())
        EdImportedFile->setText(chosen);
}

void Tf_ImportModel::RunImport()
{
    const QString problem = CheckImportFile(EdImportedFile->text());
    if (!problem.isEmpty()) {
        // The dialog stays open after the warning, so the user can correct the name and try again.
        userPrompt().showMessage(problem, IUserPrompt::Warning);
        return;
    }
    Import.FileName = EdImportedFile->text().trimmed();
    RunChosenTemplate();
}

void ShowImportModelDialog(QWidget *parent)
{
    Tf_ImportModel dialog(parent);
    dialog.exec();
}
