/*
 * Lists a model's service tests with check boxes and runs the ticked ones into a log page. The
 * rows are added in the manager's order, so a row number is also the index of its test. A tick
 * goes straight into the test, and b_startClick only asks the manager to run what is enabled. Text
 * from the tests returns through the callback given to the manager and ends in AddLogLine.
 */
#include "service.h"

#include "model/errors.h"
#include "model/prompt.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

Tf_Servis::Tf_Servis(QWidget *parent, TModel &model) : TForm_predek(parent)
{
    // The callback writes to Log, which is still null here: no test may report before the log page
    // is built below.
    m_manager = std::make_unique<TServiceManager>(model, [this](TTest &, const QString &text) { AddLogLine(text); });
    setObjectName(QStringLiteral("f_Servis"));
    setWindowTitle(QStringLiteral("Servis"));
    auto *layout = new QVBoxLayout(this);
    b_start = new QPushButton(QStringLiteral("Start"), this);
    b_start->setObjectName(QStringLiteral("b_start"));
    auto *top = new QHBoxLayout;
    top->addWidget(b_start);
    top->addStretch();
    layout->addLayout(top);
    Pages = new QTabWidget(this);
    clTests = new QListWidget(Pages);
    clTests->setObjectName(QStringLiteral("clTests"));
    Pages->addTab(clTests, QStringLiteral("Výběr"));
    Log = new QPlainTextEdit(Pages);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setReadOnly(true);
    Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    Pages->addTab(Log, QStringLiteral("Log"));
    layout->addWidget(Pages, 1);
    StatusBar1 = new QStatusBar(this);
    layout->addWidget(StatusBar1);
    for (int i = 0; i < m_manager->Count(); ++i) {
        const TTest &t = m_manager->Test(i);
        auto *line = new QListWidgetItem(t.GetCaption(), clTests);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(t.Enabled() ? Qt::Checked : Qt::Unchecked);
    }
    // Connected after the rows are filled, because setting their check states emits itemChanged
    // too.
    connect(clTests, &QListWidget::itemChanged, this, [this](QListWidgetItem *line) {
        m_manager->Test(clTests->row(line)).SetEnabled(line->checkState() == Qt::Checked);
    });
    connect(b_start, &QPushButton::clicked, this, &Tf_Servis::b_startClick);
    resize(520, 360);
}

Tf_Servis::~Tf_Servis() = default;

void Tf_Servis::AddLogLine(const QString &text)
{
    Log->appendPlainText(text);
}

void Tf_Servis::b_startClick()
{
    // While the button is disabled, a click cannot start a second run.
    b_start->setEnabled(false);
    Log->clear();
    Pages->setCurrentWidget(Log);
    // "Start" comes back whatever the run did.
    try {
        m_manager->RunEnabled();
    } catch (const EBrindleError &e) {
        // Enabled before the message box opens; the lines logged up to the error stay readable.
        b_start->setEnabled(true);
        ShowErrorMessage(e.message());
        return;
    }
    b_start->setEnabled(true);
}

void ShowServiceDialog(QWidget *parent, TModel &model)
{
    Tf_Servis dialog(parent, model);
    dialog.exec();
}
