#pragma once
// A model of the document tests' definition with one entity to edit, and
// an editor environment whose switches a test sets.

#include "docmodel_fixture.h"
#include "scripted_prompt.h"

#include "editors/editor_env.h"
#include "model/struct_razitko.h"

#include <QSettings>
#include <QTemporaryDir>

class TTestEditorEnvironment : public IEditorEnvironment
{
public:
    TTestEditorEnvironment() { setEditorEnvironment(this); }
    ~TTestEditorEnvironment() override { setEditorEnvironment(nullptr); }
    TTestEditorEnvironment(const TTestEditorEnvironment &) = delete;
    TTestEditorEnvironment &operator=(const TTestEditorEnvironment &) = delete;

    bool EntityFollowingOff = false, AttributeFollowingOff = false, AlterKeyFollowingOff = false,
         DictTypeFollowingOff = false;
    int Mode = 0;
    QString Program;
    QString UserFile;
    QString UserDefinitionFile() const override { return UserFile; }
    bool EntityNameFollowingDisabled() const override { return EntityFollowingOff; }
    bool AttributeNameFollowingDisabled() const override { return AttributeFollowingOff; }
    bool AlterKeyNameFollowingDisabled() const override { return AlterKeyFollowingOff; }
    bool DictTypeNameFollowingDisabled() const override { return DictTypeFollowingOff; }
    int EditorMode() const override { return Mode; }
    QString ExternalEditor() const override { return Program; }
    // The placements go to a settings file of the test's own.
    QTemporaryDir SettingsDir;
    std::unique_ptr<QSettings> OpenSettings() const override
    {
        return std::make_unique<QSettings>(SettingsDir.filePath(QStringLiteral("brindle2.ini")), QSettings::IniFormat);
    }
};

class TEditorsFixture : public TDocFixture
{
public:
    std::unique_ptr<TModel> Model = NewModel();
    TEntity *Customer = nullptr;
    ScriptedPrompt Prompt;
    TTestEditorEnvironment Environment;

    TEditorsFixture()
    {
        Customer = build::Entity(*Model, QStringLiteral("CUSTOMER"));
        Customer->SetName(QStringLiteral("Customer"));
        Model->SetModified(false);
    }

    // A capability switch of the model (the model's variables come first).
    void SetOption(const QString &name, bool on) { Model->UserVars.SetBoolean(name, on); }
};
