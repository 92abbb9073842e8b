#pragma once
// What the wizard forms share: the table list with its three buttons
// (check all, uncheck all, invert), a read-only log, and the stored values
// of a form's section.

#include <QListWidget>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QFormLayout;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QSettings;
class QSplitter;
class QToolButton;

// A check box or a push button of a wizard form, named as the form's
// fields are, added to the layout.
QCheckBox *AddSwitch(QWidget *parent, QLayout *layout, const char *name, const QString &text, bool checked);
QPushButton *AddButton(QWidget *parent, QLayout *layout, const char *name, const QString &text);
// The "User name" and "Password" rows of a login (the password hidden).
void AddCredentials(QWidget *parent, QFormLayout *form, QLineEdit *&user, QLineEdit *&password);
// The switches of a form kept under their names, and the split of its
// window when it has one; a switch never stored keeps its default.
void RestoreSwitches(QSettings &settings, std::initializer_list<QCheckBox *> boxes, QSplitter *splitter = nullptr);
void KeepSwitches(QSettings &settings, std::initializer_list<QCheckBox *> boxes, QSplitter *splitter = nullptr);

// A check list of tables with "V" (check all), "Z" (uncheck all) and "I"
// (invert) above it.  Every change of a mark, by the user or by the
// buttons, reaches OnMarkChanged with the item's row.
class TTableChecks : public QWidget
{
    Q_OBJECT
public:
    explicit TTableChecks(QWidget *parent = nullptr);

    QListWidget *List = nullptr;
    QToolButton *SelectAll = nullptr, *UnselectAll = nullptr, *Invert = nullptr;
    // The bar above the list, for further controls of a form.
    QHBoxLayout *Bar = nullptr;
    std::function<void(int row, bool checked)> OnMarkChanged;

    // Replaces the items; checked as marked, no call of OnMarkChanged.
    void Fill(const QStringList &items, const std::function<bool(int row)> &marked);
    // The buttons and the list follow the login state.
    void SetActive(bool on);

private:
    void setAll(const std::function<bool(bool checked)> &next);
    bool m_filling = false;
};

// The log of a wizard: read-only, scroll bars both ways, one line a text.
class TWizardLog : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TWizardLog(QWidget *parent = nullptr);
    void Line(const QString &text);
};
