/*
 * Builds a stack of labelled controls from a plan of user variables and carries their values
 * between the widgets and a variable list. Values pass through m_plan in both directions:
 * readControls and writeControls link it to the widgets, the load and store functions link it to
 * the variables. Entry i of m_controls is the widget of entry i of m_plan, so the two must be
 * filled together. m_loaded is a copy of the plan from the last fill, and IsModified measures
 * changes against it.
 */
#include "editors/ui/uvedit.h"

#include "editors/ui/texteditor.h"
#include "model/Variables.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

TUVEdit::TUVEdit(QScrollArea &area, int objectKind, TModel &model) : m_area(area), m_kind(objectKind), m_model(model)
{
    EditLines = [](QWidget *owner, QStringList &lines) { return EditStringsInEditor(owner, lines); };
}

TUVEdit::~TUVEdit() = default;

void TUVEdit::ClearControls()
{
    m_controls.clear();
    // takeWidget hands the panel over to the caller, so it is deleted here, and its child controls
    // go with it. The pointers in m_controls are dropped first for that reason.
    if (QWidget *old = m_area.takeWidget())
        delete old;
    m_panel = nullptr;
}

void TUVEdit::BuildControls(TListVars &variables)
{
    ClearControls();
    m_plan = PlanUserVariableControls(m_model, m_kind, variables);
    m_panel = new QWidget;
    // y is the top of the next widget, 3 pixels below the last one. A label at 3 that is 16 high
    // has its bottom at 18, so its field starts at 21.
    int y = 3, right = 0;
    for (const TUVControl &c : m_plan) {
        QWidget *control = nullptr;
        // Kinds 0 and 2 are a line edit and a combo box under a label; any other kind becomes a
        // check box that carries its own caption.
        if (c.Kind == 0 || c.Kind == 2) {
            auto *label = new QLabel(c.Caption, m_panel);
            label->move(5, y);
            label->adjustSize();
            y = label->geometry().bottom() + 3;
            if (c.Kind == 0) {
                auto *edit = new QLineEdit(m_panel);
                label->setBuddy(edit);
                control = edit;
            } else {
                auto *combo = new QComboBox(m_panel);
                combo->addItems(c.Items);
                control = combo;
            }
            control->move(5, y);
            control->adjustSize();
            if (c.Kind == 0 && c.Width > 0)
                control->resize(c.Width, control->height());
        } else {
            auto *check = new QCheckBox(c.Caption, m_panel);
            check->move(5, y);
            check->adjustSize();
            check->resize(c.Width > 0 ? c.Width : check->fontMetrics().horizontalAdvance(c.Caption) + 40,
                          check->height());
            control = check;
        }
        y = control->geometry().bottom() + 3;
        right = std::max(right, control->geometry().right());
        m_controls.push_back(control);
    }
    // The panel has no layout to report a size, so the scroll area goes by this minimum, taken
    // from the widest control and the last bottom edge.
    m_panel->setMinimumSize(right + 5, y);
    m_area.setWidget(m_panel);
    writeControls();
    m_loaded = m_plan;
}

bool TUVEdit::IsModified()
{
    // The plan is brought up to date from the widgets first, so the comparison sees what is shown
    // now.
    readControls();
    for (size_t i = 0; i < m_plan.size() && i < m_loaded.size(); ++i) {
        const TUVControl &now = m_plan[i], &then = m_loaded[i];
        if (now.Text != then.Text || now.Checked != then.Checked || now.Selected != then.Selected)
            return true;
    }
    return false;
}

void TUVEdit::writeControls()
{
    for (size_t i = 0; i < m_plan.size() && i < m_controls.size(); ++i) {
        const TUVControl &c = m_plan[i];
        if (auto *edit = qobject_cast<QLineEdit *>(m_controls[i]))
            edit->setText(c.Text);
        else if (auto *check = qobject_cast<QCheckBox *>(m_controls[i]))
            check->setChecked(c.Checked);
        else if (auto *combo = qobject_cast<QComboBox *>(m_controls[i]))
            combo->setCurrentIndex(c.Selected);
    }
}

void TUVEdit::readControls()
{
    for (size_t i = 0; i < m_plan.size() && i < m_controls.size(); ++i) {
        TUVControl &c = m_plan[i];
        if (auto *edit = qobject_cast<QLineEdit *>(m_controls[i]))
            c.Text = edit->text();
        else if (auto *check = qobject_cast<QCheckBox *>(m_controls[i]))
            c.Checked = check->isChecked();
        else if (auto *combo = qobject_cast<QComboBox *>(m_controls[i]))
            c.Selected = combo->currentIndex();
    }
}

// Refills the existing widgets without a new layout and takes a new snapshot, so IsModified is
// false right after it.
void TUVEdit::LoadValues(TListVars &variables)
{
    LoadUserVariableValues(m_plan, variables);
    writeControls();
    m_loaded = m_plan;
}

void TUVEdit::StoreValues(TListVars &variables)
{
    readControls();
    StoreUserVariableValues(m_plan, variables);
}

QStringList TUVEdit::StoredLines(const TListVars &base)
{
    TListVars vars;
    vars.Assign(base);
    StoreValues(vars);
    vars.SaveToLines();
    return vars.GetLines();
}

QStringList TUVEdit::TypedLines(const TListVars &base)
{
    return IsModified() ? StoredLines(base) : base.GetLines();
}

// The panel's values are stored first, so the text shows what was just typed. They stay in the
// variables even if the text window is cancelled.
void TUVEdit::EditAsText(QWidget *owner, TListVars &variables)
{
    StoreValues(variables);
    variables.SaveToLines();
    QStringList lines = variables.GetLines();
    if (EditLines && EditLines(owner, lines)) {
        variables.SetLines(lines);
        variables.LoadFromLines();
        // The edited text may call for other controls or values. The rebuild also renews m_loaded,
        // so changes count from here.
        BuildControls(variables);
    } else {
        variables.LoadFromLines();
    }
}

void TUVEdit::EditAsTextIfCtrl(QWidget *owner, TListVars &variables)
{
    if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        EditAsText(owner, variables);
}
