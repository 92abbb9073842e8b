/*
 * Turns a list of template variables into input widgets and copies what the user enters back into
 * them. The window calls SetScrollBox once, then SetVariables and BuildControls for each list.
 * Each widget's change signal leads through ControlChanged to ReadValues, which writes back all
 * the controls, not just the changed one. The functions of templatevars convert between stored
 * values and what the widgets hold.
 */
#include "scripting/ui/TemplateVariableEditor.h"

#include "scripting/ScriptVariables.h"
#include "scripting/TemplateVariableValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace {

// A date field shows nothing while it holds this date: a variable without a
// date stays without one unless the user picks a day.
const QDate kNoDate(100, 1, 1);

} // namespace

TTemplateVariableEditor::TTemplateVariableEditor(QObject *parent) : QObject(parent) {}

TTemplateVariableEditor::~TTemplateVariableEditor() = default;

// The scroll area takes ownership of the page. The stretch keeps the controls at the top and must
// stay the last layout item, since Clear and BuildControls count on it.
void TTemplateVariableEditor::SetScrollBox(QScrollArea *area)
{
    m_area = area;
    m_page = new QWidget;
    auto *layout = new QVBoxLayout(m_page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addStretch(1);
    area->setWidget(m_page);
    area->setWidgetResizable(true);
}

QWidget *TTemplateVariableEditor::Control(int index) const
{
    // Null for an index out of range and also for a widget that has been deleted meanwhile.
    return index >= 0 && index < Count() ? m_inputs[size_t(index)].Control.data() : nullptr;
}

void TTemplateVariableEditor::Clear()
{
    // Forgotten first, so that nothing can read from the widgets while they are being deleted.
    m_inputs.clear();
    if (!m_page)
        return;
    auto *layout = static_cast<QVBoxLayout *>(m_page->layout());
    // Stops at the stretch: a label and its control make a count of 3, so two rounds run. Deleting
    // a layout item does not delete its widget, hence both deletes. They act at once, so Clear
    // must not be called from a signal of one of these controls.
    while (layout->count() > 1) {
        QLayoutItem *item = layout->takeAt(0);
        delete item->widget();
        delete item;
    }
}

void TTemplateVariableEditor::BuildControls()
{
    Clear();
    if (!m_page || !m_variables)
        return;
    // Holds back ControlChanged while only some of the controls exist.
    m_building = true;
    auto *layout = static_cast<QVBoxLayout *>(m_page->layout());
    // Counts the widgets inserted so far, labels included, which keeps each new one in front of
    // the stretch.
    int at = 0;
    const auto add = [&](QWidget *w) { layout->insertWidget(at++, w); };
    using namespace templatevars;
    for (int i = 0; i < m_variables->List.Count(); ++i) {
        TTemplateVariable *var = m_variables->List.Item(i);
        // A skipped variable gets no entry in m_inputs, so the two indexes can differ: if only
        // variables 0 and 2 have controls, Control(1) belongs to variable 2.
        if (!HasControl(var->Type))
            continue;
        if (!CaptionInControl(var->Type)) {
            auto *label = new QLabel(var->Caption, m_page);
            add(label);
        }
        QWidget *control = nullptr;
        switch (var->Type) {
        case TTemplateVariable::tvText: {
            auto *edit = new QLineEdit(InitialText(var->Value), m_page);
            connect(edit, &QLineEdit::textChanged, this, &TTemplateVariableEditor::ControlChanged);
            control = edit;
            break;
        }
        case TTemplateVariable::tvBoolean: {
            auto *box = new QCheckBox(var->Caption, m_page);
            box->setChecked(InitialChecked(var->Value));
            connect(box, &QCheckBox::toggled, this, &TTemplateVariableEditor::ControlChanged);
            control = box;
            break;
        }
        case TTemplateVariable::tvInteger: {
            auto *spin = new QSpinBox(m_page);
            // Must precede setValue, because a spin box starts with the range 0 to 99 and would
            // clamp the value to it.
            spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            spin->setValue(InitialNumber(var->Value));
            connect(spin, &QSpinBox::valueChanged, this, &TTemplateVariableEditor::ControlChanged);
            control = spin;
            break;
        }
        case TTemplateVariable::tvDate: {
            auto *date = new QDateEdit(m_page);
            date->setCalendarPopup(true);
            // Qt shows the special text only at the minimum date, so the minimum has to be the
            // very day that stands for no date.
            date->setMinimumDate(kNoDate);
            date->setSpecialValueText(QStringLiteral(" "));
            const QDate initial = InitialDate(var->Value);
            date->setDate(initial.isValid() ? initial : kNoDate);
            connect(date, &QDateEdit::dateChanged, this, &TTemplateVariableEditor::ControlChanged);
            control = date;
            break;
        }
        case TTemplateVariable::tvList: {
            auto *combo = new QComboBox(m_page);
            // The rows keep the order of Items, because ReadValues passes on the row number and
            // not the data stored with it.
            for (const auto &choice : var->Items)
                combo->addItem(choice.Text, choice.Value);
            combo->setCurrentIndex(InitialChoice(*var));
            connect(combo, &QComboBox::currentIndexChanged, this, &TTemplateVariableEditor::ControlChanged);
            control = combo;
            break;
        }
        // A type for which HasControl is true needs its own case above, as control is used below
        // without a check.
        default:
            break;
        }
        control->setObjectName(var->Name);
        add(control);
        m_inputs.push_back({control, i, var->Name, var->Type});
    }
    m_building = false;
}

void TTemplateVariableEditor::ControlChanged()
{
    if (!m_building)
        ReadValues();
}

void TTemplateVariableEditor::ReadValues()
{
    using namespace templatevars;
    for (const Input &input : m_inputs) {
        QWidget *w = input.Control.data();
        if (!w || !m_variables || input.Index >= m_variables->List.Count())
            continue;
        TTemplateVariable &var = *m_variables->List.Item(input.Index);
        // If a script has refilled its list and position 1 now holds "B" where this control was
        // built for "A", the control is skipped. The equal type also makes the casts below valid,
        // since the widget was chosen by it.
        if (var.Name != input.Name || var.Type != input.Type)
            continue;
        switch (var.Type) {
        case TTemplateVariable::tvText: var.Value = TextValue(static_cast<QLineEdit *>(w)->text()); break;
        case TTemplateVariable::tvBoolean: var.Value = CheckedValue(static_cast<QCheckBox *>(w)->isChecked()); break;
        case TTemplateVariable::tvInteger: var.Value = NumberValue(static_cast<QSpinBox *>(w)->value()); break;
        case TTemplateVariable::tvDate: {
            const QDate d = static_cast<QDateEdit *>(w)->date();
            // Reverses what BuildControls did: the placeholder day becomes an invalid date again
            // and is not stored as a real one.
            var.Value = DateValue(d == kNoDate ? QDate() : d);
            break;
        }
        case TTemplateVariable::tvList: var.Value = ChoiceValue(static_cast<QComboBox *>(w)->currentIndex()); break;
        default: break;
        }
    }
}
