#pragma once
// Tf_ImportModel: runs an import template (category "Importy") that reads a
// file of a foreign format and builds a model from it.  The script learns
// the file through the object "Import"; a file that does not exist or
// cannot be read is refused before any script runs.

#include "scripting/ScriptImport.h"
#include "scripting/ui/ExecScript.h"

class QLineEdit;
class QToolButton;

class Tf_ImportModel : public Tf_ExecScript
{
    Q_OBJECT
public:
    explicit Tf_ImportModel(QWidget *parent = nullptr);

    QLineEdit *EdImportedFile = nullptr;
    QToolButton *SbSelectFile = nullptr;
    TFileImport Import;

    // The file dialog's filter: the template's file types, then all files.
    QString FileFilter() const;
    // The run button: the chosen file goes to "Import", then the run.
    void RunImport();

protected:
    bool AcceptsTemplate(const TTemplate &t) const override;
    void RegisterScriptObjects(TScriptEngine2 &engine) override;
    void UpdateControls() override;

private:
    void selectFile();
};

// Opens the import dialog over the active model (the template editor's
// "Import" command).
void ShowImportModelDialog(QWidget *parent);
