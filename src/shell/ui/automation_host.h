#pragma once
// The automation server's view of the main window: its model windows, the
// window arrangement, showing, hiding and closing.  Started with the main
// window on the session bus; a bus that is missing or a name another
// running copy holds leaves the program without the service (and says so
// on the log).

#include "shell/automation.h"

class Tf_mdimain;

class TMainWindowAutomation : public QObject, public IAutomationHost
{
public:
    explicit TMainWindowAutomation(Tf_mdimain &window);

    TModel *LoadModel(const QString &fileName) override;
    QList<TModel *> Models() const override;
    void CloseModel(TModel *model) override;
    void ShowMain() override;
    void HideMain() override;
    void TileWindows() override;
    void CascadeWindows() override;
    void ExitProgram() override;

private:
    Tf_mdimain &m_window;
    TAutomationServer *m_server = nullptr;
};
