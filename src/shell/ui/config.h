#pragma once
// Tf_config ("Nastavení"): the application settings.  Every control shows
// one setting of TGlobal when the dialog opens; OK writes them all back and
// saves; Cancel keeps the settings, except the custom colours, which a
// confirmed colour dialog saves at once.  Pages that other folders register
// (editors/ui/settings_pages.h) follow the dialog's own pages.
//
// OK, in this order: the registered pages are applied (while the user
// definitions file they were loaded from is still the one in force), the
// gallery file and the user definitions file are switched, every other
// control goes into its setting, both parts of the settings are saved and
// the SQL highlighter takes the new colours.
//
// Tf_ExportsOnlyConfig ("Experts only"): two switches of the template
// sets.  It saves nothing itself; the settings keep the values until they
// are saved next, at the latest at the program's end.

#include "editors/ui/form_predek.h"

#include <QFont>
#include <functional>
#include <memory>
#include <vector>

class ISettingsPage;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TColorPanel;
class TGlobal;
class TLanguages;

class Tf_config : public TForm_predek
{
    Q_OBJECT
public:
    explicit Tf_config(QWidget *parent = nullptr);
    ~Tf_config() override;

    void LoadFromSettings();
    // False when a registered page refused its changes (the user was told)
    // or a file could not be written: the dialog then stays open.
    bool StoreToSettings();

    // The file and folder choices of the browse buttons (which: 1 models'
    // folder, 2 system definitions, 3 script file, 4 gallery, 5 user
    // definitions, 6 HTML file, 7 RTF folder, 8 style folder, 9 external
    // editor); empty when cancelled.  A file dialog by default.
    std::function<QString(int which, const QString &current)> ChooseFile;
    // The font dialog; trueTypeOnly for the model font.  False when cancelled.
    std::function<bool(QFont &font, bool trueTypeOnly)> ChooseFont;
    // The colour dialog of the syntax colours; invalid when cancelled.
    std::function<QColor(const QColor &initial)> ChooseColor;

    QTabWidget *PageControl1 = nullptr;
    QPushButton *b_ok = nullptr, *b_cancel = nullptr, *b_help = nullptr, *b_default = nullptr,
                *b_RepairExtension = nullptr;
    QComboBox *c_par_upd = nullptr, *c_par_del = nullptr, *c_ch_ins = nullptr, *c_ch_upd = nullptr;
    QButtonGroup *r_VcsSaveType = nullptr;
    QCheckBox *ch_VcsAskSaveType = nullptr;
    QComboBox *cb_language = nullptr;
    QLineEdit *e_ext_editor = nullptr;
    QPushButton *p_font = nullptr, *p_GlobalFont = nullptr, *p_DefaultModelFont = nullptr;
    std::vector<QPushButton *> SpeedButtons;  // SpeedButton1 .. SpeedButton9
    // The registered pages, in tab order.
    const std::vector<std::unique_ptr<ISettingsPage>> &Pages() const { return m_pages; }

public slots:
    void b_okClick();
    void reject() override;

private:
    void buildGeneral();
    void buildDisplay();
    void buildFolders();
    void buildEditor();
    void buildSynchronisation();
    void buildIntegrity();
    void buildVersions();
    void buildScripting();
    void buildFonts();
    void addRegisteredPages();
    void browse(int which);
    void chooseFont(QPushButton *panel, bool trueTypeOnly);
    void r_VcsSaveTypeClick();
    TColorPanel *colorPanel(const char *name, const QString &caption, bool fontColour);

    TGlobal &m_g;
    template <class T> struct TBinding
    {
        QObject *Control;
        T TGlobal::*Field;
    };
    std::vector<TBinding<bool>> m_checks;
    std::vector<TBinding<int>> m_spins;       // QSpinBox
    std::vector<TBinding<int>> m_lists;       // QComboBox, position = code
    std::vector<TBinding<QString>> m_edits;   // QLineEdit
    std::vector<TBinding<int>> m_colors;      // TColorPanel's colour
    std::vector<TBinding<int>> m_fontColors;  // TColorPanel's caption colour
    QLineEdit *m_galleryEdit = nullptr, *m_userDefsEdit = nullptr;
    QFont m_editorFont, m_globalFont, m_modelFont;
    std::unique_ptr<TLanguages> m_languages;
    std::vector<std::unique_ptr<ISettingsPage>> m_pages;
};

class Tf_ExportsOnlyConfig : public TForm_predek
{
    Q_OBJECT
public:
    explicit Tf_ExportsOnlyConfig(QWidget *parent = nullptr);

    QCheckBox *ch_saveAlterTemplates = nullptr;
    QCheckBox *ch_LoadAlterTemplates = nullptr;
    QPushButton *b_ok = nullptr, *b_cancel = nullptr;

public slots:
    void b_okClick();
};

// The settings dialog, modally; true when it closed with OK.
bool ShowSettingsDialog(QWidget *parent);
