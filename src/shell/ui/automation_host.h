#pragma once
// The automation server's view of the main window: its model windows, the
// window arrangement, showing, hiding and closing.  Started with the main
// window on the session bus; a bus that is missing or a name another
// running copy holds leaves the program without the service (and says so
// on the log).
//
// A run that a client started ("-embedding") ends with its bus: nobody can
// reach it any more.  Models with unsaved changes are not thrown away and
// no question waits on a screen nobody looks at: the main window comes up
// with them, and the run goes on as one the user started, whose close
// asks about each.

#include "shell/automation.h"

class Tf_mdimain;

class TMainWindowAutomation : public QObject, public IAutomationHost
{
public:
    TMainWindowAutomation(Tf_mdimain &window, bool automationStart);

    TModel *LoadModel(const QString &fileName) override;
    QList<TModel *> Models() const override;
    void CloseModel(TModel *model) override;
    void ShowMain() override;
    void HideMain() override;
    void TileWindows() override;
    void CascadeWindows() override;
    void ExitProgram() override;

private:
    void busLost();
    Tf_mdimain &m_window;
    bool m_automationStart;
    TCommand2 *m_server = nullptr;
};
