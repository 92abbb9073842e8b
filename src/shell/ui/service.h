#pragma once
// Tf_Servis ("Servis"): the service tests of one model (shell/service.h)
// with check boxes, run by "Start" into the log.

#include "editors/ui/form_predek.h"
#include "shell/service.h"

#include <memory>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

class Tf_Servis : public TForm_predek
{
    Q_OBJECT
public:
    Tf_Servis(QWidget *parent, TModel &model);
    ~Tf_Servis() override;

    TServiceManager &Manager() { return *m_manager; }
    void AddLogLine(const QString &text);
    void b_startClick();

    QPushButton *b_start = nullptr;
    QTabWidget *Pages = nullptr;
    QListWidget *clTests = nullptr;
    QPlainTextEdit *Log = nullptr;
    QStatusBar *StatusBar1 = nullptr;

private:
    std::unique_ptr<TServiceManager> m_manager;
};

// The service window on the model, modally.
void ShowServiceDialog(QWidget *parent, TModel &model);
