/*
 * Answers the object editors' questions from the application's settings object and makes the
 * editors reachable for as long as one instance lives. Construction registers the instance as the
 * editor environment and then installs its editor set; destruction withdraws both in reverse
 * order. The option getters read the settings at each call, so a changed option holds from the
 * next question on, and the custom colours are the one value written back.
 */
#include "editorbinding.h"

#include "helpwindow.h"
#include "shell/glob.h"


TShellEditors::TShellEditors(TGlobal &settings) : m_settings(settings)
{
    // The environment is registered first, so it is already in place when the editors become
    // reachable.
    setEditorEnvironment(this);
    InstallEditors(&m_editors);
}

TShellEditors::~TShellEditors()
{
    // m_editors is destroyed after this body, so the installed pointer to it has to be withdrawn
    // here.
    InstallEditors(nullptr);
    setEditorEnvironment(nullptr);
}

bool TShellEditors::ConfirmDiscard() const { return m_settings.ConfirmDiscard; }
bool TShellEditors::EntityNameFollowingDisabled() const
{
    // Extended may be null; name following then counts as not disabled.
    return m_settings.Extended && m_settings.Extended->IntellisenseEntityEditDisabled;
}
bool TShellEditors::AttributeNameFollowingDisabled() const
{
    return m_settings.Extended && m_settings.Extended->IntellisenseAttributeEditDisabled;
}
bool TShellEditors::AlterKeyNameFollowingDisabled() const
{
    return m_settings.Extended && m_settings.Extended->IntellisenseAlterKeyEditDisabled;
}
bool TShellEditors::DictTypeNameFollowingDisabled() const
{
    return m_settings.Extended && m_settings.Extended->IntellisenseDictTypeEditDisabled;
}
bool TShellEditors::ToDoListOpen() const { return m_settings.ToDoListOpen; }

std::optional<QFont> TShellEditors::InterfaceFont() const
{
    QFont font(m_settings.GlobalFontName, m_settings.GlobalFontSize);
    font.setBold(m_settings.GlobalFontBold);
    font.setItalic(m_settings.GlobalFontItalic);
    font.setUnderline(m_settings.GlobalFontUnderline);
    font.setStrikeOut(m_settings.GlobalFontStrikeout);
    return font;
}

QFont TShellEditors::EditorFont() const
{
    QFont font(m_settings.EditorFontName, m_settings.EditorFontSize);
    // The hint steers Qt to a monospaced substitute when the named family is not installed.
    font.setStyleHint(QFont::Monospace);
    font.setBold(m_settings.EditorFontBold);
    font.setItalic(m_settings.EditorFontItalic);
    return font;
}

int TShellEditors::EditorMode() const { return m_settings.EditorKind; }
QString TShellEditors::ExternalEditor() const { return m_settings.ExtEdit; }

QString TShellEditors::UserDefinitionFile() const { return m_settings.UserDefinitionFile(); }

// The settings keep the custom colours as "ColorA=BBGGRR" lines.
QStringList TShellEditors::CustomColors() const
{
    // An empty setting gives an empty list, not a list with one empty line.
    return m_settings.CustomColors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TShellEditors::SetCustomColors(const QStringList &lines)
{
    const QString text = lines.join(QLatin1Char('\n'));
    if (text == m_settings.CustomColors)
        return;
    m_settings.CustomColors = text;
    if (!m_settings.SaveSettings(false))
        qWarning("The custom colours could not be written to the settings");
}

// The help pages of the help folder, by the map of help contexts; a
// context without a page shows nothing.
bool TShellEditors::HasHelp() const { return HelpAvailable(); }

void TShellEditors::ShowHelp(int context) const
{
    ShowHelpContext(context);
}
