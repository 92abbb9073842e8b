#pragma once
// The gallery's windows: Tf_galer, the list of the gallery's items in the
// main window, from which an item is dragged onto an ER diagram, and
// Tf_galer_polozka, the dialog of one item's name, author and note with
// the structure of its content.  Every change of the gallery is written at
// once (TGlobal::SaveGallery).

#include "editors/ui/form_predek.h"

#include <QMdiSubWindow>
#include <QMimeData>
#include <QStandardItemModel>

class QAbstractItemView;
class QActionGroup;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTreeView;
class QTreeWidget;
class TGalerPolozka;
class TGalerie;
class TSchranka;

// The name of the database definition a content came from; empty without one.
QString GallerySourceDatabaseName(const TSchranka &content);

// The rows of the gallery: an item's drag carries the program's own
// gallery format with the item's GUID.
class TGalleryModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
};

class Tf_galer : public TForm_predek
{
    Q_OBJECT
public:
    explicit Tf_galer(QWidget *parent = nullptr);
    ~Tf_galer() override;

    // Refills the list from the gallery.
    void FillItems();
    void EditSelectedItem();
    void DeleteSelectedItem();
    // 0 large icons, 1 small icons, 2 list, 3 details ("LVViewStyle").
    int ViewStyle() const { return m_viewStyle; }
    void SetViewStyle(int style);
    // The row's item, selected.
    void SelectItem(int row);
    TGalerPolozka *SelectedItem() const;
    // The content of the selected item; none when nothing is selected or
    // its item was deleted.
    TSchranka *SelectedClipboard = nullptr;
    // What a drag of the selected item carries.
    std::unique_ptr<QMimeData> DragData() const;

    TGalleryModel *Model() const { return m_model; }
    QAbstractItemView *View() const;
    QMenu *PopupMenu1 = nullptr;  // the views
    QMenu *PopupMenu2 = nullptr;  // the item
    // Runs the item dialog; a test answers it.  True when accepted.
    std::function<bool(TGalerPolozka &item)> RunItemDialog;

    // The window closes: its view style is kept, and the gallery window
    // will not open at the next start ("GalleryVisible" off).
    void FormClose();
    // Keeps the view style ("LVViewStyle" of section "galerpos").
    void SaveViewStyle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectionChanged();
    TGalerie &gallery() const;

    TGalleryModel *m_model = nullptr;
    QStackedWidget *m_views = nullptr;
    QListView *m_list = nullptr;
    QTreeView *m_details = nullptr;
    QActionGroup *m_styles = nullptr;
    int m_viewStyle = 0;
};

// The gallery window's place among the main window's children.
class Tf_galerChild : public QMdiSubWindow
{
public:
    explicit Tf_galerChild(QWidget *parent = nullptr);
    Tf_galer *Form() const { return m_form; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Tf_galer *m_form = nullptr;
};

class Tf_galer_polozka : public TForm_predek
{
    Q_OBJECT
public:
    // The item is edited in place on OK; it belongs to the caller.
    Tf_galer_polozka(QWidget *parent, TGalerPolozka &item);

    TGalerPolozka &Item;
    QLineEdit *e_nazev = nullptr, *e_autor = nullptr, *e_databaze = nullptr;
    QPlainTextEdit *m_poznamka = nullptr;
    QTreeWidget *tree = nullptr;

    void LoadFields();
    void StoreFields();

public slots:
    void b_okClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
