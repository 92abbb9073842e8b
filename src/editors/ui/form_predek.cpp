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

void TForm_predek::RestorePlacement()
{
    if (m_section.isEmpty())
        return;
    auto settings = editorEnvironment().OpenSettings();
    settings->beginGroup(PlacementGroup(*settings, m_section));
    if (settings->contains(QStringLiteral("Width"))) {
        QRect r(settings->value(QStringLiteral("Left")).toInt(), settings->value(QStringLiteral("Top")).toInt(),
                settings->value(QStringLiteral("Width")).toInt(), settings->value(QStringLiteral("Height")).toInt());
        if (r.width() > 0 && r.height() > 0) {
            // A placement on a screen that is gone comes back on this one.
            bool visible = false;
            for (const QScreen *s : QGuiApplication::screens())
                visible = visible || s->availableGeometry().intersects(r);
            if (visible)
                move(r.topLeft());
            resize(r.size());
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
