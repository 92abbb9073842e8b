#pragma once
// Which target databases the program offers, and the data-type maps between
// them, on screen: the settings dialog's pages "Povolene databáze" and
// "Nastavení převodu databází", and the main window's list "Povolené
// databáze" (Tf_sablony_enabled), which stores every change at once.
//
// The pages keep working values and store them by definition ID when the
// settings dialog applies them (before it switches the user definitions
// file); a user file that cannot be written stops the OK with the reason,
// and the overrides then keep what they held.

#include "conversion_map_dialog.h"
#include "editors/ui/settings_pages.h"

#include "document/database_info.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// "Povolene databáze" of the settings dialog.
class TEnabledDatabasesPage : public ISettingsPage
{
public:
    TEnabledDatabasesPage(TDefinitionAccess access, std::function<qint32()> defaultDatabase,
                          std::function<void(qint32)> setDefaultDatabase);
    QString Caption() const override { return QStringLiteral("Povolene databáze"); }
    QWidget *Widget(QWidget *parent) override;
    void Load() override;
    bool Apply(QString *error) override;

    TEnabledDatabases &Databases() { return m_databases; }
    QTreeWidget *ElTree1 = nullptr;
    QComboBox *CbDefaultDatabase = nullptr;
    QPlainTextEdit *mDatabaseDescription = nullptr;

private:
    void fillDefaultCombo();
    TDefinitionAccess m_access;
    std::function<qint32()> m_defaultDatabase;
    std::function<void(qint32)> m_setDefaultDatabase;
    TEnabledDatabases m_databases;
    QWidget *m_widget = nullptr;
    bool m_filling = false;
};

// "Nastavení převodu databází" of the settings dialog.
class TConversionMapsPage : public ISettingsPage
{
public:
    explicit TConversionMapsPage(TDefinitionAccess access);
    ~TConversionMapsPage() override;
    QString Caption() const override { return QStringLiteral("Nastavení převodu databází"); }
    QWidget *Widget(QWidget *parent) override;
    void Load() override;
    bool Apply(QString *error) override;

    // "Načíst": builds the maps, once per dialog.
    void LoadMaps();
    bool MapsLoaded() const;
    bool MapsChanged() const;
    TConversionMapEditor *Editor() const { return m_editor.get(); }
    QPushButton *SbStartConfigTransferDatabase = nullptr;
    TConversionMapPanel *Panel = nullptr;

private:
    TDefinitionAccess m_access;
    std::unique_ptr<TConversionMapEditor> m_editor;
    QWidget *m_widget = nullptr;
};

// "Povolené databáze" of the main window: a check box per definition,
// every change stored in the user file at once.
class Tf_sablony_enabled : public TForm_predek
{
    Q_OBJECT
public:
    explicit Tf_sablony_enabled(QWidget *owner = nullptr, TDefinitionAccess access = TDefinitionAccess::FromSettings());

    void FillTree();
    QTreeWidget *ElTree1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QStatusBar *StatusBar = nullptr;

private:
    void ElTree1ItemChange(QTreeWidgetItem *item, int column);
    TDefinitionAccess m_access;
    bool m_filling = false;
};

void ShowEnabledDatabases(QWidget *owner);

// Adds the two pages to the settings dialog's registry; the program calls
// it once at start-up.
void RegisterDatabaseSettingsPages();
