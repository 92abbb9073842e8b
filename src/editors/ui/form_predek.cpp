#include "editors/ui/form_predek.h"

#include "editors/editor_env.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QWindow>

TForm_predek::TForm_predek(QWidget *parent, const QString &section) : QDialog(parent), m_section(section)
{
    if (auto font = editorEnvironment().InterfaceFont())
        setFont(*font);
}

TForm_predek::~TForm_predek() = default;

QString TForm_predek::PlacementGroup(QSettings &settings, const QString &section)
{
    settings.beginGroup(GetPlacementKey());
    const QStringList groups = settings.childGroups();
    settings.endGroup();
    for (const QString &g : groups)
        if (g.compare(section, Qt::CaseInsensitive) == 0)
            return GetPlacementKey() + u'/' + g;
    return GetPlacementKey() + u'/' + section;
}

void TForm_predek::ShowControlHelp(QWidget *sender)
{
    int context = HelpContext;
    if (sender) {
        const QVariant v = sender->property("HelpContext");
        if (v.isValid() && v.toInt() != 0)
            context = v.toInt();
    }
    editorEnvironment().ShowHelp(context);
}

void TForm_predek::BindHelpButton(QAbstractButton *button)
{
    button->setEnabled(editorEnvironment().HasHelp());
    connect(button, &QAbstractButton::clicked, this, [this, button] { ShowControlHelp(button); });
}

void TForm_predek::AddDialogButtons(QBoxLayout *row, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("b_ok"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("b_cancel"));
    cancel->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_predek::AddDialogButtons(QBoxLayout *row, QPushButton *&ok, QPushButton *&cancel, QPushButton *&help,
                                    const QString &helpText)
{
    AddDialogButtons(row, ok, cancel);
    help = new QPushButton(helpText, this);
    help->setObjectName(QStringLiteral("b_help"));
    help->setAutoDefault(false);
    row->addWidget(help);
    BindHelpButton(help);
}

namespace {

// The frame a window manager draws around the program's windows, taken from
// one it has framed already; before there is one, room for a common frame.
// It only serves to keep a restored dialog whole on a screen, before the
// manager has said what the dialog's own frame is.
QMargins likelyFrame(const QWidget &dialog)
{
    QMargins widest;
    for (const QWindow *w : QGuiApplication::topLevelWindows()) {
        if (!w->isVisible() || w == dialog.windowHandle())
            continue;
        const QMargins m = w->frameMargins();
        widest = QMargins(qMax(widest.left(), m.left()), qMax(widest.top(), m.top()), qMax(widest.right(), m.right()),
                          qMax(widest.bottom(), m.bottom()));
    }
    return widest.isNull() ? QMargins(8, 32, 8, 8) : widest;
}

// The frame moved (and shrunk only if it is larger than the screen) so that
// it lies wholly on the screen it overlaps most, or on the primary screen
// when it overlaps none.
QRect onOneScreen(QRect frame)
{
    const QScreen *best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (const QScreen *s : QGuiApplication::screens()) {
        const QRect common = s->availableGeometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    if (!best)
        return frame;
    const QRect room = best->availableGeometry();
    frame.setSize(frame.size().boundedTo(room.size()));
    frame.moveLeft(qBound(room.left(), frame.left(), room.right() - frame.width() + 1));
    frame.moveTop(qBound(room.top(), frame.top(), room.bottom() - frame.height() + 1));
    return frame;
}

} // namespace

void TForm_predek::RestorePlacement()
{
    if (m_section.isEmpty())
        return;
    auto settings = editorEnvironment().OpenSettings();
    settings->beginGroup(PlacementGroup(*settings, m_section));
    if (settings->contains(QStringLiteral("Width"))) {
        // Left and Top are the corner of the window manager's frame, Width
        // and Height the inside of the dialog, as x(), y() and size() give
        // them.
        const QPoint corner(settings->value(QStringLiteral("Left")).toInt(),
                            settings->value(QStringLiteral("Top")).toInt());
        const QSize inside(settings->value(QStringLiteral("Width")).toInt(),
                           settings->value(QStringLiteral("Height")).toInt());
        if (inside.width() > 0 && inside.height() > 0) {
            const QMargins m = likelyFrame(*this);
            const QMargins room(0, 0, m.left() + m.right(), m.top() + m.bottom());
            const QRect frame = onOneScreen(QRect(corner, inside).marginsAdded(room));
            resize(frame.size().shrunkBy(room));
            // Called before the native window exists (setVisible sees to
            // that), move() asks the window manager to put the frame's
            // corner there.  Once the window exists but is not shown, Qt
            // does not know the frame yet and would put the inside there,
            // shifting the dialog by its title bar at every opening.
            move(frame.topLeft());
        }
    }
    if (m_pages) {
        const int page = settings->value(QStringLiteral("ActivePage"), 0).toInt();
        if (page >= 0 && page < m_pages->count()) {
            const QSignalBlocker quiet(m_pages);
            m_pages->setCurrentIndex(page);
        }
    }
    LoadPlacementValues(*settings);
    settings->endGroup();
}

void TForm_predek::SavePlacement()
{
    if (m_section.isEmpty())
        return;
    auto settings = editorEnvironment().OpenSettings();
    settings->beginGroup(PlacementGroup(*settings, m_section));
    settings->setValue(QStringLiteral("Left"), x());
    settings->setValue(QStringLiteral("Top"), y());
    settings->setValue(QStringLiteral("Width"), width());
    settings->setValue(QStringLiteral("Height"), height());
    if (m_pages)
        settings->setValue(QStringLiteral("ActivePage"), m_pages->currentIndex());
    SavePlacementValues(*settings);
    settings->endGroup();
}

void TForm_predek::setVisible(bool visible)
{
    // Restored before QDialog makes the native window, so that the saved
    // corner reaches the window manager as the frame's.
    if (visible && !m_restored) {
        m_restored = true;
        RestorePlacement();
    }
    QDialog::setVisible(visible);
}

void TForm_predek::done(int result)
{
    SavePlacement();
    QDialog::done(result);
}

void TForm_predek_edit::InitForNew(TNewList &target, TListCleared &itemList, TModel &model,
                                   std::function<void()> onApply)
{
    m_session.InitForNew(target, itemList, model, std::move(onApply));
}

void TForm_predek_edit::InitForEdit(TBase &object, TNewList &target, TListCleared &itemList, TModel &model,
                                    std::function<void()> onApply)
{
    m_session.InitForEdit(object, target, itemList, model, std::move(onApply));
}

void TForm_predek_edit::AcceptEdit()
{
    if (!m_session.AcceptEdit())
        return;
    if (m_session.Close()) {
        Accepted = true;
        Modified = m_session.Modified;
        QDialog::accept();
    }
}

void TForm_predek_edit::AcceptAndNew()
{
    if (m_session.AcceptAndNew())
        Modified = m_session.Modified;
}

void TForm_predek_edit::CancelEdit() { reject(); }

void TForm_predek_edit::reject()
{
    m_session.CancelEdit();
    Accepted = false;
    if (m_session.Close())
        QDialog::reject();
}
