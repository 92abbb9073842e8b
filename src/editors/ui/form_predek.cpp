#include "editors/ui/form_predek.h"

#include "editors/editor_env.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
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

// The frame a window manager draws around a dialog, taken from a window of
// the program it has framed already; before there is one, room for a
// common frame.  Only used to keep a restored dialog whole on a screen.
QMargins likelyFrame()
{
    QMargins widest;
    for (const QWindow *w : QGuiApplication::topLevelWindows()) {
        if (!w->isVisible())
            continue;
        const QMargins m = w->frameMargins();
        widest = QMargins(qMax(widest.left(), m.left()), qMax(widest.top(), m.top()), qMax(widest.right(), m.right()),
                          qMax(widest.bottom(), m.bottom()));
    }
    return widest.isNull() ? QMargins(8, 32, 8, 8) : widest;
}

// The frame moved (and, if need be, shrunk) so that it lies wholly on the
// screen it overlaps most, or on the primary screen when it is on none.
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
        // The dialog's own rectangle, without the frame: setGeometry()
        // puts the inside of the window where it was and leaves the frame
        // to the window manager, so nothing is counted twice (saving the
        // frame's corner and moving the frame there let each manager's
        // title bar shift the dialog at every opening).
        const QRect inner(settings->value(QStringLiteral("Left")).toInt(), settings->value(QStringLiteral("Top")).toInt(),
                          settings->value(QStringLiteral("Width")).toInt(), settings->value(QStringLiteral("Height")).toInt());
        if (inner.width() > 0 && inner.height() > 0) {
            const QMargins m = likelyFrame();
            setGeometry(onOneScreen(inner.marginsAdded(m)).marginsRemoved(m));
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
    const QRect inner = geometry();
    settings->setValue(QStringLiteral("Left"), inner.x());
    settings->setValue(QStringLiteral("Top"), inner.y());
    settings->setValue(QStringLiteral("Width"), inner.width());
    settings->setValue(QStringLiteral("Height"), inner.height());
    if (m_pages)
        settings->setValue(QStringLiteral("ActivePage"), m_pages->currentIndex());
    SavePlacementValues(*settings);
    settings->endGroup();
}

void TForm_predek::showEvent(QShowEvent *event)
{
    if (!m_restored) {
        m_restored = true;
        RestorePlacement();
    }
    QDialog::showEvent(event);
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
