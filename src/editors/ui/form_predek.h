#pragma once
// TForm_predek: the base of the program's dialogs.  It takes the interface
// font of the settings, keeps the two result flags Accepted and Modified,
// remembers its placement in the settings under "Desktop/Forms/<section>"
// (section names compared without letter case) and shows help by the help
// context of a control.
//
// TForm_predek_edit: a dialog that edits one object through TEditSession.
// It is made in two phases: the factory creates the dialog, then InitForNew
// or InitForEdit creates the working copy and loads the controls through the
// dialog's own LoadControls.

#include "editors/edit_session.h"

#include <QDialog>
#include <functional>

class QAbstractButton;
class QBoxLayout;
class QPushButton;
class QSettings;
class QTabWidget;

class TForm_predek : public QDialog
{
    Q_OBJECT
public:
    // section: the placement's section; empty for a dialog that forgets it.
    explicit TForm_predek(QWidget *parent = nullptr, const QString &section = QString());
    ~TForm_predek() override;

    bool Accepted = false;
    bool Modified = false;

    static QString GetPlacementKey() { return QStringLiteral("Desktop/Forms"); }
    QString PlacementSection() const { return m_section; }
    // The group of the section in the settings, found without letter case.
    static QString PlacementGroup(QSettings &settings, const QString &section);

    // The help context of the dialog (its Help button carries it).
    int HelpContext = 0;
    void ShowControlHelp(QWidget *sender);
    // A Help button: shows the dialog's topic; off while no help is there.
    void BindHelpButton(QAbstractButton *button);

    // Reads and writes the placement now (done on the first show and on close).
    void RestorePlacement();
    void SavePlacement();
    void setVisible(bool visible) override;

    // Keeps the shown page of the dialog's tabs in its placement ("ActivePage").
    // Restoring it emits no page change, so a page's lazy filling still waits
    // for the first show.
    void RememberActivePage(QTabWidget *pages) { m_pages = pages; }

    // The dialog's OK and Cancel buttons (and Help when asked for), appended
    // to a button row: OK is the default button, Cancel rejects, Help shows
    // the dialog's topic.
    void AddDialogButtons(QBoxLayout *row, QPushButton *&ok, QPushButton *&cancel);
    void AddDialogButtons(QBoxLayout *row, QPushButton *&ok, QPushButton *&cancel, QPushButton *&help,
                          const QString &helpText = QStringLiteral("Help"));

protected:
    // Further values of the placement section (an active page, a font).
    virtual void LoadPlacementValues(QSettings &) {}
    virtual void SavePlacementValues(QSettings &) {}
    void done(int result) override;

private:
    QString m_section;
    bool m_restored = false;
    QTabWidget *m_pages = nullptr;
};

class TForm_predek_edit : public TForm_predek, public IEditView
{
    Q_OBJECT
public:
    using TForm_predek::TForm_predek;

    TEditSession &Session() { return m_session; }
    void InitForNew(TNewList &target, TListCleared &itemList, TModel &model, std::function<void()> onApply = {});
    void InitForEdit(TBase &object, TNewList &target, TListCleared &itemList, TModel &model,
                     std::function<void()> onApply = {});

public slots:
    void AcceptEdit();
    void AcceptAndNew();
    void CancelEdit();
    void reject() override;

private:
    TEditSession m_session{*this};
};

// A factory per editor class, so that a list editor can make its item
// editors without knowing their class.
using TEditorFactory = std::function<TForm_predek_edit *(QWidget *parent)>;
