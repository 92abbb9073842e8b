#pragma once
// The help of the program: the HTML pages of the help folder shown in one
// help window (a QTextBrowser, which runs no scripts), by help context or
// from the index.  A context without a page, or a missing help folder,
// shows nothing and says nothing.
//
// F1 asks the window under the keyboard focus for its help context: the
// nearest widget with a "HelpContext" property, or the nearest dialog of
// the dialog base; the main window's own topic otherwise.

#include <QObject>
#include <QPointer>
#include <QWidget>

class QTextBrowser;

class THelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);
    QTextBrowser *Browser() const { return m_browser; }
    // The file shown, as an absolute path; empty before the first page.
    QString CurrentPage() const;
    void ShowPage(const QString &fileName);

private:
    QTextBrowser *m_browser = nullptr;
};

// The folder of the help pages (the settings' help path), ending with "/".
QString HelpFolder();
// Whether the help pages are there.
bool HelpAvailable();
// The page of the context in the help window; false (and nothing shown)
// for a context without a page or without the help pages.
bool ShowHelpContext(int context);
// The index page ("Index", the Help button of the main window).
bool ShowHelpIndex();
// The help window, when one was opened.
THelpWindow *HelpWindowIfAny();
// Closes the help window (the main window's end).
void CloseHelpWindow();

// The help context F1 asks for with the focus on this widget.
int HelpContextOf(QWidget *widget, int fallback);

// Turns F1 into the help of the focused window; installed on the
// application by the main window.
class THelpKeyFilter : public QObject
{
public:
    // fallback: the topic of the main window.
    explicit THelpKeyFilter(int fallback, QObject *parent = nullptr) : QObject(parent), m_fallback(fallback) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_fallback;
};
