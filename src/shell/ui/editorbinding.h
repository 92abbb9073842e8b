#pragma once
// The object editors bound to the application: their environment answers
// from the settings object, and the diagram's double clicks open them.
// Installed while the main window lives.

#include "editors/editor_env.h"
#include "editors/ui/editors_impl.h"

class TGlobal;

class TShellEditors : public IEditorEnvironment
{
public:
    explicit TShellEditors(TGlobal &settings);
    ~TShellEditors() override;
    TShellEditors(const TShellEditors &) = delete;
    TShellEditors &operator=(const TShellEditors &) = delete;

    bool ConfirmDiscard() const override;
    bool EntityNameFollowingDisabled() const override;
    bool AttributeNameFollowingDisabled() const override;
    bool AlterKeyNameFollowingDisabled() const override;
    bool DictTypeNameFollowingDisabled() const override;
    bool ToDoListOpen() const override;
    std::optional<QFont> InterfaceFont() const override;
    QFont EditorFont() const override;
    int EditorMode() const override;
    QString ExternalEditor() const override;
    QString UserDefinitionFile() const override;
    QStringList CustomColors() const override;
    void SetCustomColors(const QStringList &lines) override;
    bool HasHelp() const override;
    void ShowHelp(int context) const override;

private:
    TGlobal &m_settings;
    TEditors m_editors;
};
