/*
 * Supplies the building blocks of the wizard forms: helpers that create named controls, a pair of
 * functions that store and restore check boxes and a splitter, a check list of tables and a log.
 * The object name given to a switch on creation is later its key in the settings. In the check
 * list, the buttons and the user's clicks both end in the list's itemChanged signal, which is
 * passed on to OnMarkChanged except while Fill is replacing the items.
 */
#include "wizards/ui/wizard_widgets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Leaves placing the button to the caller; the constructor of TTableChecks adds the three buttons
// to Bar itself.
QToolButton *flatButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

} // namespace

QCheckBox *AddSwitch(QWidget *parent, QLayout *layout, const char *name, const QString &text, bool checked)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
}

QPushButton *AddButton(QWidget *parent, QLayout *layout, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog a push button is auto-default, so Enter pressed in an input field could click
    // it. Turning this off keeps Enter from starting an action by accident.
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

// Both pointers are references to the caller's fields and are overwritten with the new edits,
// which the parent owns.
void AddCredentials(QWidget *parent, QFormLayout *form, QLineEdit *&user, QLineEdit *&password)
{
    user = new QLineEdit(parent);
    user->setObjectName(QStringLiteral("e_username"));
    form->addRow(QStringLiteral("User name"), user);
    password = new QLineEdit(parent);
    password->setObjectName(QStringLiteral("e_password"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password"), password);
}

// The present state of each box serves as the default, so the form has to set its defaults before
// calling this. A box whose state changes emits its usual signals.
void RestoreSwitches(QSettings &settings, std::initializer_list<QCheckBox *> boxes, QSplitter *splitter)
{
    for (QCheckBox *box : boxes)
        box->setChecked(settings.value(box->objectName(), box->isChecked()).toBool());
    if (!splitter)
        return;
    const QByteArray split = settings.value(QStringLiteral("Splitter")).toByteArray();
    // An empty array means no split was ever stored; the splitter then keeps its present sizes.
    if (!split.isEmpty())
        splitter->restoreState(split);
}

void KeepSwitches(QSettings &settings, std::initializer_list<QCheckBox *> boxes, QSplitter *splitter)
{
    for (QCheckBox *box : boxes)
        settings.setValue(box->objectName(), box->isChecked());
    if (splitter)
        settings.setValue(QStringLiteral("Splitter"), splitter->saveState());
}

TTableChecks::TTableChecks(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Bar = new QHBoxLayout;
    SelectAll = flatButton(this, "sb_select", QStringLiteral("V"), QStringLiteral("Vybrat vše"));
    UnselectAll = flatButton(this, "sb_unselect", QStringLiteral("Z"), QStringLiteral("Zrušit výběr"));
    Invert = flatButton(this, "sb_invert", QStringLiteral("I"), QStringLiteral("Invertovat výběr"));
    Bar->addWidget(SelectAll);
    Bar->addWidget(UnselectAll);
    Bar->addWidget(Invert);
    Bar->addStretch(1);
    layout->addLayout(Bar);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("chl_entity"));
    layout->addWidget(List, 1);
    connect(List, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // OnMarkChanged may be unset, and calling an empty std::function would throw.
        if (!m_filling && OnMarkChanged)
            OnMarkChanged(List->row(item), item->checkState() == Qt::Checked);
    });
    connect(SelectAll, &QToolButton::clicked, this, [this] { setAll([](bool) { return true; }); });
    connect(UnselectAll, &QToolButton::clicked, this, [this] { setAll([](bool) { return false; }); });
    connect(Invert, &QToolButton::clicked, this, [this] { setAll([](bool checked) { return !checked; }); });
}

// An empty marked function leaves the items unchecked. The flag goes up before the list is
// touched, because setCheckState emits itemChanged for the new items.
void TTableChecks::Fill(const QStringList &items, const std::function<bool(int row)> &marked)
{
    m_filling = true;
    List->setUpdatesEnabled(false);
    List->clear();
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QListWidgetItem(items.at(i), List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(marked && marked(i) ? Qt::Checked : Qt::Unchecked);
    }
    List->setUpdatesEnabled(true);
    m_filling = false;
}

void TTableChecks::SetActive(bool on)
{
    List->setEnabled(on);
    SelectAll->setEnabled(on);
    UnselectAll->setEnabled(on);
    Invert->setEnabled(on);
}

// Works through setCheckState, so rows whose mark really changes are reported one by one. With
// three items and one already checked, "V" gives two calls of OnMarkChanged, not three.
void TTableChecks::setAll(const std::function<bool(bool checked)> &next)
{
    for (int i = 0; i < List->count(); ++i) {
        QListWidgetItem *item = List->item(i);
        item->setCheckState(next(item->checkState() == Qt::Checked) ? Qt::Checked : Qt::Unchecked);
    }
}

TWizardLog::TWizardLog(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("Memo1"));
    setReadOnly(true);
    // Long messages stay on one line and are reached by the horizontal scroll bar.
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TWizardLog::Line(const QString &text) { appendPlainText(text); }
