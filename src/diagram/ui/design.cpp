// Creating a diagram window for a model (a file, a new model, a model built
// in memory) and binding the two.

#include "design.h"

#include "dialog_entries.h"

#include "design_fonts.h"
#include "designhost.h"
#include "hintwindow.h"
#include "MoveBR2.h"
#include "modelfiles.h"

#include "diagram/ui/graphcontext2.h"
#include "document/model.h"
#include "model/errors.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/struct_submodel.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The MDI area a window is created in: the owner itself, or the central
// widget of a main window.
QMdiArea *mdiAreaOf(QWidget *owner)
{
    if (auto *area = qobject_cast<QMdiArea *>(owner))
        return area;
    if (auto *main = qobject_cast<QMainWindow *>(owner))
        return qobject_cast<QMdiArea *>(main->centralWidget());
    return nullptr;
}

bool hasSuffix(const QString &fileName, const char *suffix)
{
    return QFileInfo(fileName.trimmed()).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// Links model, proxy and window both ways.
void linkModelAndWindow(tf_design &window, TModel &model)
{
    auto *proxy = dynamic_cast<TProxyDesign2 *>(model.Proxy.get());
    if (!proxy) {
        model.Proxy = std::make_unique<TProxyDesign2>();
        proxy = static_cast<TProxyDesign2 *>(model.Proxy.get());
    }
    proxy->SetWindow(&window);
    model.DesignWindow = &window;
}

// The panel as the context's repaint target.
class TPanelView : public IDiagramView
{
public:
    explicit TPanelView(QWidget *panel) : m_panel(panel) {}
    void InvalidateDeviceRect(const QRect &area) override { m_panel->update(area); }
    void InvalidateDeviceRegion(const QPolygon &area) override { m_panel->update(QRegion(area, Qt::WindingFill)); }
    void RepaintAll() override { m_panel->update(); }

private:
    QWidget *m_panel;
};

// The scroll box of the drawing panel.  A plain scroll area brings its
// focused child into view whenever focus moves along the focus chain (Tab,
// or a child losing focus); its child here is the whole canvas, twenty
// pages each way, and "into view" means its middle, so the user's view
// would jump to the middle of the canvas.  The view moves only when the
// user scrolls, zooms or drags at its edge.
class TCanvasScrollBox : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace

tf_design::tf_design(QWidget *owner, std::unique_ptr<TModel> model) : QMdiSubWindow(nullptr), m_model(std::move(model))
{
    Q_UNUSED(owner);
    setObjectName(QStringLiteral("f_design"));
    setAttribute(Qt::WA_DeleteOnClose);
    FormCreate();
}

tf_design::~tf_design()
{
    // FormDestroy
    m_timer1.stop();
    if (m_dragCursorsCreated)
        DestroyDragCursors();
    if (designHost().ActiveModel() == m_model.get())
        designHost().SetActiveModel(nullptr);
    if (m_panel)
        m_panel->OnPanelPaint = nullptr;
    // The context refers to the model: it goes first.
    m_context.reset();
    if (m_model) {
        if (auto *proxy = dynamic_cast<TProxyDesign2 *>(m_model->Proxy.get()))
            proxy->SetWindow(nullptr);
        m_model->DesignWindow = nullptr;
    }
    m_model.reset();
}

void tf_design::FormCreate()
{
    // Panel1: the tree panel, the splitter and the scroll box.
    m_panel1 = new QSplitter(Qt::Horizontal, this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel2 = new QWidget(m_panel1);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_tree = new QTreeWidget(m_panel2);
    m_tree->setObjectName(QStringLiteral("TreeDFD"));
    m_tree->header()->hide();
    auto *treeLayout = new QVBoxLayout(m_panel2);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                // A node that cannot be chosen leaves the previous one chosen.
                if (current && !m_treeUpdating && !CanSelectTreeNode(current)) {
                    SelectTreeNode(previous);
                    return;
                }
                TreeNodeSelected(current);
            });
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *node) { EditTreeObject(node); });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        TreeRightClick(m_tree->itemAt(pos), m_tree->viewport()->mapToGlobal(pos));
    });
    m_scroll = new TCanvasScrollBox(m_panel1);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_panel = new TMvpanel2();
    m_panel->setObjectName(QStringLiteral("Mvpanel1"));
    m_panel->SetBevelOuter(TMvpanel2::bvNone);
    m_panel->SetColor(QColor(240, 251, 255));
    m_panel->setMouseTracking(true);
    m_panel->setFocusPolicy(Qt::ClickFocus);
    m_panel->installEventFilter(this);
    m_panel->setAcceptDrops(true);
    m_scroll->setWidget(m_panel);
    m_panel1->addWidget(m_panel2);
    m_panel1->addWidget(m_scroll);
    m_panel1->setStretchFactor(1, 1);
    setWidget(m_panel1);
    resize(640, 480);

    // 1.-2.
    BuildPopups();
    SetTool(dtPointer);
    // 3. The diagram font (the cursor bitmaps are made per drag).
    m_diagramFont = designHost().DefaultModelFont();
    // 4. The context on the panel.
    m_context = std::make_unique<tgraphcontext2>(m_model.get(), this);
    m_context->OnHover = [this](tgraphcontext *, TGrBase *shape, int x, int y, int deviceX, int deviceY) {
        HoverChanged(shape, QPoint(deviceX, deviceY), QPoint(x, y));
    };
    // 9. An entity leaving the model or a submodel takes its tree nodes along.
    m_context->OnObjectRemoved = [this](tgraphcontext2 &, TEntity &entity, qint32 submodelId) {
        UpdateTree(submodelId >= 0 ? tuEntityRemovedFromSubmodel : tuEntityDeleted, &entity, submodelId);
    };
    m_view = std::make_unique<TPanelView>(m_panel);
    m_repaints = std::make_unique<TCoalescingView>(*m_view);
    m_context->SetView(m_repaints.get());
    // 5. The canvas is 20 x 20 printer pages.
    m_context->LoadPageMetrics();
    m_context->SetCanvasSize(20 * m_context->PageWidth(), 20 * m_context->PageHeight());
    ResizePanel();
    // 6.
    m_context->SetFont(m_panel->font());
    // 7. The stored value starts opposite so that the setting is applied.
    m_scrollTracking = !designHost().ScrollTracking();
    SetScrollTracking(designHost().ScrollTracking());
    m_panel->OnPanelPaint = [this](TMvpanel2 *, QPainter &painter, const QRect &area) { PaintPanel(painter, area); };
    // 10.
    m_hint = new TMyHintWindow(this);
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, &tf_design::Timer1Timer);
    connect(this, &QMdiSubWindow::aboutToActivate, this, &tf_design::FormActivate);
}

void tf_design::UpdateCaption()
{
    // A model without a file (new, read from a database, transferred) is
    // known by its title block's name, so that the window list and the
    // question at closing can name it.
    if (!m_model->FileName.isEmpty())
        setWindowTitle(m_model->FileName);
    else if (!m_model->TitleBlock.ModelName.trimmed().isEmpty())
        setWindowTitle(m_model->TitleBlock.ModelName.trimmed());
    else
        setWindowTitle(QStringLiteral("Nový model"));
}

QString tf_design::GetModelFileName() const
{
    return m_model->FileName;
}

QString tf_design::GetDatabaseName() const
{
    return m_model->Definition ? m_model->Definition->Name() : QString();
}

int tf_design::GetSelectedCount() const
{
    return m_context->SelectionCount();
}

void tf_design::FireViewChanged()
{
    if (OnViewChanged)
        OnViewChanged(this);
}

void tf_design::FormActivate()
{
    designHost().SetActiveModel(m_model.get());
    if (!m_timer1.isActive())
        m_timer1.start();
}

void tf_design::SetVersionManagerMode(bool on)
{
    m_versionManagerMode = on;
    UpdateVersionManagerItem();
}

void tf_design::UpdateVersionManagerItem()
{
    // A version of a project cannot start a project of its own; a model
    // without a database definition could not be read back from it.
    if (QMenu *menu = Popup(QStringLiteral("pm_Model"))) {
        for (QAction *a : menu->actions()) {
            if (a->objectName() == QLatin1String("m_AddToVersions"))
                a->setEnabled(!m_versionManagerMode && bool(dialogEntries().AddToVersionManager) && m_model
                              && m_model->Definition);
        }
    }
}

// ---- unit functions --------------------------------------------------------

tf_design *CreateDesignWindow(QWidget *owner, std::unique_ptr<TModel> model)
{
    TModel *raw = model.get();
    auto *window = new tf_design(owner, std::move(model));
    linkModelAndWindow(*window, *raw);
    if (QMdiArea *area = mdiAreaOf(owner))
        area->addSubWindow(window);
    // Loading builds the shapes at its end; this first switch only takes
    // the submodel's settings.
    window->m_shapesDeferred = true;
    window->ShowSubmodel(raw->GetCurrentSubmodel(), false);
    window->LoadFromModel();
    window->show();
    return window;
}

tf_design *OpenModelWindow(QWidget *owner, const QString &fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        userPrompt().showMessage(QStringLiteral("Soubor %1 neexistuje").arg(fileName), IUserPrompt::Error);
        return nullptr;
    }
    auto model = std::make_unique<TModel>(designHost().OpenModels());
    model->Proxy = std::make_unique<TProxyDesign2>();
    bool renamed = false;
    try {
        LoadModelFile(*model, fileName);
        // An old ".dmr" file is saved in the current form under ".DM2".
        if (hasSuffix(fileName, "dmr")) {
            const QFileInfo info(fileName);
            model->FileName = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".DM2");
            renamed = true;
        }
        tf_design *window = CreateDesignWindow(owner, std::move(model));
        window->m_renamedFromDmr = renamed;
        window->m_panel->setVisible(true);
        window->InvalidateCanvas();
        return window;
    } catch (const ESilentAbort &) {
    } catch (const EBrindleError &) {
        // The reader has shown its error.
    }
    return nullptr;
}

tf_design *ShowModelWindow(QWidget *owner, std::unique_ptr<TModel> &model)
{
    if (!model)
        return nullptr;
    TModel *raw = model.get();
    try {
        raw->Proxy = std::make_unique<TProxyDesign2>();
        raw->ApplyDefinitionRiDefaults();
        tf_design *window = CreateDesignWindow(owner, std::move(model));
        window->InvalidateCanvas();
        return window;
    } catch (const EBrindleError &e) {
        if (!model)
            throw; // the window took the model and freed it: nothing to give back
        ShowErrorMessage(e.message());
    }
    return nullptr;
}

tf_design *NewModelWindow(QWidget *owner, qint32 databaseId)
{
    if (databaseId == 0)
        databaseId = designHost().SelectTargetDatabase(owner);
    if (databaseId == 0)
        return nullptr;
    auto model = std::make_unique<TModel>(designHost().OpenModels());
    // Bound before the window exists: an unknown definition leaves no window.
    try {
        model->SetDatabaseId(databaseId);
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        return nullptr;
    }
    model->ApplyDefinitionRiDefaults();
    model->Proxy = std::make_unique<TProxyDesign2>();
    // The settings' font and colour go into the model before the window
    // exists, so that the window loads it once, already looking as it will.
    model->EnsureMainSubmodel();
    const QFont font = designHost().DefaultModelFont();
    if (TSubmodel *main = model->GetCurrentSubmodel()) {
        main->Font = ToModelFont(font, main->Font);
        main->Color = designHost().DefaultColor();
        model->FONT = main->Font;
    }
    model->DfdFont = ToModelFont(font, model->DfdFont);
    tf_design *window = CreateDesignWindow(owner, std::move(model));
    window->m_panel->setVisible(true);
    return window;
}

// ---- what the context asks of the window -------------------------------------

void tf_design::SetBusyCursor(bool busy)
{
    // No input reaches the panel while an operation runs on the model (the
    // panel's event filter drops it).  The panel stays enabled: disabling
    // it would take the keyboard focus away from it in the middle of a
    // gesture.
    if (busy)
        m_panel->setCursor(Qt::WaitCursor);
    else
        ShowToolCursor();
}

void tf_design::BeginAttributeDragCursor(const QString &attributeName)
{
    CreateDragCursors(attributeName);
    m_panel->setCursor(QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier) ? m_copyCursor : m_moveCursor);
}

void tf_design::EndAttributeDragCursor()
{
    // The cursors stay built until the next drag or the window's end.
    ShowToolCursor();
}

void tf_design::ShowDfdLevel(qint32 processId)
{
    SetDfdLevel(processId);
}
