#pragma once
// Tf_razitko ("Vlastnosti modelu"): the model's title block through a
// working copy of its own, and the model-wide settings (name rules, default
// constraint names and storage, the display defaults new submodels take,
// the verification switches, the synchronisation mode, the linked document
// file and the model's user variables), written into the model on OK.
// A few buttons act on the model at once: the default constraint names and
// storage for all objects, and the default data type back to the
// definition's.  Cancel drops everything else.

#include "document/model.h"
#include "editors/ui/form_predek.h"
#include "model/Variables.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class TColorPanel;
class TModel;
class TRazitko;
class TUVEdit;

class Tf_razitko : public TForm_predek
{
    Q_OBJECT
public:
    Tf_razitko(QWidget *parent, TModel &model);
    ~Tf_razitko() override;
    static Tf_razitko *CreateForTitleBlock(QWidget *parent, TModel &model) { return new Tf_razitko(parent, model); }

    QTabWidget *Pages = nullptr;
    // "Vlastnosti", "Poznámky"
    QLineEdit *e_project = nullptr, *e_model = nullptr, *e_company = nullptr, *e_author = nullptr,
              *e_version = nullptr, *e_created = nullptr, *e_modified = nullptr, *e_database = nullptr;
    QPlainTextEdit *m_poznamka = nullptr;
    QLineEdit *e_docFile = nullptr;
    QPushButton *b_loadNote = nullptr, *b_chooseDoc = nullptr, *b_openDoc = nullptr;
    // "Synchronizace"
    QComboBox *cb_synchronization = nullptr;
    QLineEdit *e_ruleTable = nullptr, *e_ruleColumn = nullptr, *e_ruleDict = nullptr;
    QCheckBox *ch_synchParciality = nullptr;
    QPushButton *b_ruleDefault = nullptr;
    // "Defaultní hodnoty"
    QLineEdit *e_fkConstraint = nullptr, *e_pkConstraint = nullptr, *e_relationRule = nullptr;
    QPushButton *sb_SetConstraintFK = nullptr, *sb_SetconstraintPK = nullptr;
    QComboBox *cb_DefaultDataType = nullptr;
    // "Default storage"
    QPlainTextEdit *m_storage = nullptr;
    QPushButton *b_setstorage = nullptr;
    // "Defaultní zobrazení"
    QComboBox *cb_displayLevel = nullptr;
    QSpinBox *se_zoom = nullptr, *se_gridX = nullptr, *se_gridY = nullptr;
    QCheckBox *ch_shadow = nullptr, *ch_fullRoleName = nullptr, *ch_physical = nullptr, *ch_alignColumns = nullptr,
              *ch_displayIndexes = nullptr, *ch_relationNames = nullptr, *ch_highlighting = nullptr,
              *ch_userTypes = nullptr, *ch_straightLines = nullptr, *ch_displayGrid = nullptr, *ch_snapToGrid = nullptr,
              *ch_pkIndicator = nullptr, *ch_fkIndicator = nullptr;
    TColorPanel *p_background = nullptr, *p_dependent = nullptr, *p_independent = nullptr,
                *p_identifying = nullptr, *p_nonIdentifying = nullptr;
    // "Statistika"
    QPlainTextEdit *m_statistics = nullptr;
    // "Rozšířené"
    QScrollArea *ScrollBox1 = nullptr;
    // "Verifikace", in the order of the model's switches.
    QCheckBox *ch_lValidBasic = nullptr, *ch_lValidDFD = nullptr, *ch_lValidERD = nullptr,
              *ch_lValidErdDfd = nullptr, *ch_ValidWarning = nullptr, *ch_ValidHint = nullptr,
              *ch_ValidDuplRel = nullptr, *ch_ValidDuplEnt = nullptr;

    // The file dialogs of "Načíst textový soubor" and "Vybrat soubor";
    // tests replace them.  An empty answer chooses nothing.
    std::function<QString(QWidget *parent, const QString &start)> ChooseTextFile, ChooseDocumentFile;
    // How "Otevřít soubor" hands a checked file to the desktop; tests replace it.
    std::function<bool(const QString &fileName)> OpenDocument;

    bool DefaultTypeChanged() const { return m_defaultTypeChanged; }
    // The "Rozšířené" panel (tests set the text editor its text form opens).
    TUVEdit &UserVariablePanel() { return *m_uv; }

    void OkClicked();
    void RuleDefaultClicked();
    void SetAllForeignKeyNames();
    void SetAllPrimaryKeyNames();
    void SetAllStorage();
    void LoadNoteFromFile();
    void ChooseDocument();
    void OpenDocumentFile();
    void BasicCheckClicked();
    void ErdCheckClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void LoadControls();
    void StoreControls();
    std::array<QCheckBox *, 8> verificationBoxes() const;

    TModel &m_model;
    std::unique_ptr<TRazitko> m_copy;
    std::unique_ptr<TUVEdit> m_uv;
    // The model's variables as the dialog edits them; they reach the model on OK.
    TListVars m_userVars;
    // The settings as OK found them in the controls.
    TModel::TSettingsEdit m_settings;
    bool m_defaultTypeChanged = false;
    bool m_defaultTypeReset = false;  // "Defaultní hodnoty" chose the definition's own type
    bool m_loading = false;
};
