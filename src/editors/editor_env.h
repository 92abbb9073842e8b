#pragma once
// What the editors need of the application's settings.  The editors sit
// below the shell, so they cannot read its settings object; the shell
// installs an environment that answers from it, and tests install their own.
// The default answers with the settings' own defaults.

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

class IEditorEnvironment
{
public:
    virtual ~IEditorEnvironment() = default;

    // Cancel asks before it drops what was typed.
    virtual bool ConfirmDiscard() const { return true; }
    // The name following of the entity and attribute editors is off.
    virtual bool EntityNameFollowingDisabled() const { return false; }
    virtual bool AttributeNameFollowingDisabled() const { return false; }
    // The physical name of an alternate key does not follow its name.
    virtual bool AlterKeyNameFollowingDisabled() const { return false; }
    // The physical name of a dictionary type does not follow its name.
    virtual bool DictTypeNameFollowingDisabled() const { return false; }
    // A to-do list window is open: the editors' to-do buttons stay off.
    virtual bool ToDoListOpen() const { return false; }
    // The interface font of every dialog; nullopt keeps the design font.
    virtual std::optional<QFont> InterfaceFont() const { return std::nullopt; }
    // The font of the text editors.
    virtual QFont EditorFont() const;
    // How a generated file is opened: 0 the text window, 1 the external
    // editor program, 2 the desktop's own application; other values nothing.
    virtual int EditorMode() const { return 0; }
    virtual QString ExternalEditor() const { return QString(); }
    // The settings store that keeps the dialogs' placements.
    virtual std::unique_ptr<QSettings> OpenSettings() const;
    // The user's definition file, where the overrides of the database
    // definitions are written; empty while there is none.
    virtual QString UserDefinitionFile() const { return QString(); }
    // The custom colours of the colour dialogs, kept in the settings.
    virtual QStringList CustomColors() const { return {}; }
    virtual void SetCustomColors(const QStringList &) {}
    // Whether help topics can be shown; the Help buttons are off without.
    virtual bool HasHelp() const { return false; }
    // Shows the help topic of the context number.
    virtual void ShowHelp(int /*context*/) const {}
};

// The environment in force; never null.
IEditorEnvironment &editorEnvironment();
// Installs one (nullptr restores the default); the caller keeps it.
void setEditorEnvironment(IEditorEnvironment *environment);
