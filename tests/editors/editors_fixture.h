#pragma once
// A model of the document tests' definition with one entity to edit, and
// an editor environment whose switches a test sets.

#include "docmodel_fixture.h"
#include "scripted_prompt.h"

#include "editors/editor_env.h"
#include "model/struct_razitko.h"

class TTestEditorEnvironment : public IEditorEnvironment
{
public:
    TTestEditorEnvironment() { setEditorEnvironment(this); }
    ~TTestEditorEnvironment() override { setEditorEnvironment(nullptr); }
    TTestEditorEnvironment(const TTestEditorEnvironment &) = delete;
    TTestEditorEnvironment &operator=(const TTestEditorEnvironment &) = delete;

    bool EntityFollowingOff = false, AttributeFollowingOff = false;
    bool EntityNameFollowingDisabled() const override { return EntityFollowingOff; }
    bool AttributeNameFollowingDisabled() const override { return AttributeFollowingOff; }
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
