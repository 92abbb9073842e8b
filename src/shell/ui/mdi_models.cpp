// The main window's commands that work on model windows: new model, save,
// save as, export, close, the zoom controls, the diagram tools, the diagram
// kind and the submodel choice, and printing for the "/P" command line.

#include "mdi.h"

#include "mdi_rules.h"
#include "qtprinter.h"
#include "splash.h"

#include "diagram/ui/design.h"
#include "diagram/ui/print_dialog.h"
#include "model/errors.h"
#include "document/model.h"
#include "generation/ui/generationdlg.h"
#include "generation/ui/transferdlg.h"
#include "model/prompt.h"
#include "model/struct_submodel.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QWheelEvent>
#include <QSpinBox>

namespace {

// Tool buttons by the tool code they select.
const std::pair<const char *, int> kToolButtons[] = {
    {"sb_nic", dtPointer},
    {"sb_nic2", dtPointer},
    {"sb_entita", dtEntity},
    {"sb_relaceID", dtIdentifying},
    {"sb_relaceNID", dtNonIdentifying},
    {"sb_RelaceInfo", dtInformational},
    {"sb_relaceM2N", dtManyToMany},
    {"sb_razitko", dtTitle},
    {"sb_freetext", dtNote},
    {"sb_datastor", dtDataStore},
    {"sb_extern", dtTerminator},
    {"sb_proces", dtProcess},
    {"sb_dataflow", dtDataFlow},
    {"sb_SelfRelace", dtSelfRelation},
};

// The frame of a tool chosen with Shift, which stays chosen after use: blue,
// two pixels wide, along the edge of its pressed button.
class TMarkFrame : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *button = qobject_cast<QToolButton *>(watched);
        if (!button || event->type() != QEvent::Paint || !button->property("shiftMarked").toBool() ||
            !button->isChecked())
            return false;
        // The button's own picture first, then the frame over it.
        static_cast<QObject *>(button)->event(event);
        QPainter p(button);
        p.setPen(QPen(QColor(0, 0, 255), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(button->rect()).adjusted(1, 1, -1, -1));
        return true;
    }
};

} // namespace

QMdiSubWindow *Tf_mdimain::OpenModelWindow(const QString &fileName)
{
    const TChildPlacement placement = CurrentPlacement();
    tf_design *window = ::OpenModelWindow(m_mdi, fileName);
    if (window) {
        window->OnViewChanged = [this](tf_design *sender) { DesignNotify(sender); };
        PlaceNewChild(window, placement);
    }
    return window;
}

Tf_mdimain::TChildPlacement Tf_mdimain::CurrentPlacement() const
{
    // Taken before the new child exists: showing it changes the state of
    // the one that was active.
    const QMdiSubWindow *current = m_mdi->currentSubWindow();
    return {current == nullptr, current && current->isMaximized()};
}

void Tf_mdimain::PlaceNewChild(QMdiSubWindow *child, TChildPlacement before)
{
    child->setWindowIcon(ProgramIcon());
    TameChildShortcuts(child);
    // The first window fills the area; later ones take the state of the
    // window that was active, so a user who works maximized stays so.
    if (before.first || before.maximized) {
        child->showMaximized();
        return;
    }
    const QSize area = m_mdi->viewport()->size();
    child->resize(qMax(320, area.width() * 3 / 4), qMax(240, area.height() * 3 / 4));
    child->showNormal();
}

void Tf_mdimain::TameChildShortcuts(QMdiSubWindow *child)
{
    // The child's system menu closes it on Ctrl+F4 and on the platform's
    // close keys (Ctrl+W here).  With the child maximized its menu sits in
    // the main menu bar and Ctrl+W would be claimed twice, so that neither
    // runs; the main window's "Uzavřít" keeps Ctrl+W, the child Ctrl+F4.
    QMenu *menu = child->systemMenu();
    if (!menu)
        return;
    for (QAction *a : menu->actions()) {
        QList<QKeySequence> keys = a->shortcuts();
        bool clashes = false;
        for (const QAction *mine : std::as_const(m_commands)) {
            if (!mine->shortcut().isEmpty() && keys.contains(mine->shortcut())) {
                keys.removeAll(mine->shortcut());
                clashes = true;
            }
        }
        if (clashes)
            a->setShortcuts(keys);
    }
}

bool Tf_mdimain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        if (RouteWheel(static_cast<QWidget *>(watched), static_cast<QWheelEvent *>(event)))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool Tf_mdimain::RouteWheel(QWidget *target, QWheelEvent *event)
{
    tf_design *w = ActiveModelWindow();
    if (!w)
        return false;
    // Only the drawing area: the tree beside it and the toolbars keep
    // their own wheel.
    QScrollArea *box = w->ScrollBox();
    if (target != box && !box->isAncestorOf(target))
        return false;
    if (!TWheelRouter::Handles(event->modifiers(), event->buttons()))
        return false;
    const QList<TWheelStep> steps = m_wheel.Route(event->modifiers(), event->buttons(), event->angleDelta(),
                                                  event->pixelDelta());
    for (const TWheelStep &step : steps) {
        switch (step.kind) {
        case TWheelStep::ZoomIn: w->ZoomIn(); break;
        case TWheelStep::ZoomOut: w->ZoomOut(); break;
        case TWheelStep::ScrollUp: w->ScrollUp(step.amount); break;
        case TWheelStep::ScrollDown: w->ScrollDown(step.amount); break;
        case TWheelStep::ScrollLeft: w->ScrollLeft(step.amount); break;
        case TWheelStep::ScrollRight: w->ScrollRight(step.amount); break;
        }
    }
    event->accept();
    return true;
}

void Tf_mdimain::OnActiveWindow(const std::function<void(tf_design &)> &command)
{
    if (tf_design *w = ActiveModelWindow())
        command(*w);
    UpdateCommandStates();
}

tf_design *Tf_mdimain::NewModel(qint32 databaseId)
{
    const TChildPlacement placement = CurrentPlacement();
    tf_design *window = NewModelWindow(m_mdi, databaseId);
    if (window) {
        window->OnViewChanged = [this](tf_design *sender) { DesignNotify(sender); };
        PlaceNewChild(window, placement);
        m_mdi->setActiveSubWindow(window);
    }
    ActiveFormChanged();
    return window;
}

void Tf_mdimain::DesignNotify(tf_design *)
{
    ActiveFormChanged();
}

void Tf_mdimain::SyncToolButtons(tf_design *window)
{
    const auto found = m_toolButtons.constFind(window->Tool());
    if (found != m_toolButtons.cend()) {
        for (QAction *button : *found) {
            if (!button->isChecked())
                button->setChecked(true);
        }
    }
    // The frame of a sticky tool.
    for (auto it = m_toolButtons.cbegin(); it != m_toolButtons.cend(); ++it) {
        const bool marked = it.key() == window->Tool() && it.key() != dtPointer && window->StickyTool();
        for (QAction *action : it.value()) {
            for (QObject *shown : action->associatedObjects()) {
                auto *button = qobject_cast<QToolButton *>(shown);
                if (button && button->property("shiftMarked").toBool() != marked) {
                    button->setProperty("shiftMarked", marked);
                    button->update();
                }
            }
        }
    }
}

void Tf_mdimain::ToolButtonClicked(QAction *button, int tool)
{
    Q_UNUSED(button);
    // A shift-click keeps the tool for more than one placement; the pointer
    // is never sticky.
    const bool sticky = tool != dtPointer && QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    OnActiveWindow([tool, sticky](tf_design &w) { w.SelectTool(tool, sticky); });
}

void Tf_mdimain::FillSubmodelCombo(tf_design *window)
{
    TModel *model = window->Model();
    m_updatingControls = true;
    m_submodels->clear();
    for (int i = 0; i < model->Submodels.Count(); ++i) {
        const TBase *submodel = model->Submodels.GetBase(i);
        m_submodels->addItem(submodel->Name(), submodel->ID());
    }
    m_submodels->setCurrentIndex(window->CurrentSubmodel() ? m_submodels->findData(window->CurrentSubmodel()->ID()) : -1);
    m_updatingControls = false;
}

void Tf_mdimain::ConnectModelCommands()
{
    auto wire = [this](const char *name, auto handler) {
        QAction *a = Command(QString::fromLatin1(name));
        if (!a)
            return;
        connect(a, &QAction::triggered, this, handler);
        Implemented(a);
    };
    wire("New1", [this] { NewModel(0); });
    wire("sb_new", [this] { NewModel(0); });
    wire("m_Save", [this] { OnActiveWindow([](tf_design &w) { w.Save(); }); });
    wire("sb_save", [this] { OnActiveWindow([](tf_design &w) { w.Save(); }); });
    wire("m_SaveAs", [this] { OnActiveWindow([](tf_design &w) { w.SaveAs(); }); });
    wire("m_export", [this] { OnActiveWindow([](tf_design &w) { w.ExportModel(); }); });
    wire("Close1", [this] {
        if (QMdiSubWindow *w = m_mdi->currentSubWindow())
            w->close();
        ActiveFormChanged();
    });
    wire("sb_gener", [this] { OnActiveWindow([this](tf_design &w) { ShowGenerationDialog(*w.Model(), this); }); });
    wire("m_prevod", [this] { OnActiveWindow([this](tf_design &w) { ShowTransferDialog(*w.Model(), m_mdi, this); }); });
    wire("ERD1", [this] { OnActiveWindow([](tf_design &w) { w.SwitchDiagramMode(0); }); });
    wire("sb_erd", [this] { OnActiveWindow([](tf_design &w) { w.SwitchDiagramMode(0); }); });
    wire("DFD1", [this] { OnActiveWindow([](tf_design &w) { w.SwitchDiagramMode(1); }); });
    wire("sb_dfd", [this] { OnActiveWindow([](tf_design &w) { w.SwitchDiagramMode(1); }); });
    auto chooseFont = [this] {
        OnActiveWindow([this](tf_design &w) { w.ChooseFont(this); });
    };
    auto chooseColor = [this] {
        OnActiveWindow([](tf_design &w) { w.ChooseBackgroundColor(); });
    };
    wire("sb_AutoLayout", [this] { OnActiveWindow([](tf_design &w) { w.AutoLayout(); }); });
    wire("Font1", chooseFont);
    wire("sb_font", chooseFont);
    wire("Barva1", chooseColor);
    wire("sb_color", chooseColor);
    m_markFrame = new TMarkFrame(this);
    for (const auto &[name, tool] : kToolButtons) {
        QAction *a = Command(QString::fromLatin1(name));
        if (!a)
            continue;
        m_toolButtons[tool].append(a);
        for (QObject *shown : a->associatedObjects()) {
            if (auto *button = qobject_cast<QToolButton *>(shown))
                button->installEventFilter(m_markFrame);
        }
        const int code = tool;
        connect(a, &QAction::triggered, this, [this, a, code] { ToolButtonClicked(a, code); });
        Implemented(a);
    }

    // The zoom: the spin box and its drop-down set the active window's.
    for (const char *name : {"sp_zoom", "RxSpeedButton1"}) {
        if (QAction *a = Command(QString::fromLatin1(name)))
            Implemented(a);
    }
    connect(m_zoom, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_updatingControls)
            return;
        OnActiveWindow([value](tf_design &w) {
            if (w.Zoom() != value) {
                w.SetZoom(value);
                if (w.OnViewChanged)
                    w.OnViewChanged(&w);
            }
        });
    });

    // The submodel of the ER view.
    if (QAction *a = Command(QStringLiteral("cb1")))
        Implemented(a);
    connect(m_submodels, &QComboBox::activated, this, [this](int index) {
        if (m_updatingControls || index < 0)
            return;
        const qint32 id = m_submodels->itemData(index).toInt();
        OnActiveWindow([id](tf_design &w) { w.ShowSubmodelById(id, true); });
    });
}

void Tf_mdimain::PrintModelWindow(tf_design *window)
{
    auto *access = dynamic_cast<TQtPrinterAccess *>(GlobalSettings().Printer());
    QPrinter *printer = access ? access->Printer() : nullptr;
    if (!printer || !printer->isValid()) {
        userPrompt().showMessage(QStringLiteral("Chyba tiskárny"), IUserPrompt::Error);
        return;
    }
    // Every page, through the print dialog's own printing, without showing it.
    const std::unique_ptr<Tf_tisk> dialog = window->CreatePrintDialog(printer, GlobalSettings().PrintColor);
    try {
        dialog->PrintPages(*printer, -1);
    } catch (const EBrindleError &e) {
        userPrompt().showMessage(e.message(), IUserPrompt::Error);
    }
}
