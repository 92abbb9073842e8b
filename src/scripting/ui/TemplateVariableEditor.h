#pragma once
// TTemplateVariableEditor: one input control per variable a script
// template defined, inside the scroll area of the window that runs the
// template, and the values the user enters written back into the
// variables on every change, so "Main" reads what the controls show.
// What each type starts with and writes back: TemplateVariableValues.h.

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QScrollArea;
class QWidget;
class TVariables;
struct TTemplateVariable;

class TTemplateVariableEditor : public QObject
{
    Q_OBJECT
public:
    explicit TTemplateVariableEditor(QObject *parent = nullptr);
    ~TTemplateVariableEditor() override;

    // Set once by the window; the controls live in the area's widget.
    void SetScrollBox(QScrollArea *area);
    // Set before each build; not owned.
    void SetVariables(TVariables *variables) { m_variables = variables; }

    void BuildControls();
    void ReadValues();
    // Removes every control, the caption labels too.
    void Clear();

    // The input controls in the order of the variables (tests, focus).
    int Count() const { return int(m_inputs.size()); }
    QWidget *Control(int index) const;

private:
    void ControlChanged();

    struct Input
    {
        QPointer<QWidget> Control;
        // The variable by position and name: the list may be emptied and
        // filled again while the controls still exist (a script redefining
        // its variables), and a control must then write nowhere.
        int Index = -1;
        QString Name;
        quint8 Type = 0;
    };
    QScrollArea *m_area = nullptr;
    QWidget *m_page = nullptr;
    TVariables *m_variables = nullptr;
    std::vector<Input> m_inputs;
    bool m_building = false;
};
