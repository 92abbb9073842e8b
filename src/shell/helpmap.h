#pragma once
// The help pages: one HTML page of the help folder per help context the
// program's windows use, and an index page listing them all.  The help
// window (ui/helpwindow.h) shows them; this map is where a context finds
// its page.

#include <QList>
#include <QString>

struct THelpTopic
{
    int Context = 0;
    QString Page;   // the file name in the help folder
    QString Title;  // as the index lists it
};

// The page of a context; empty for a context the help does not know.
QString HelpPageForContext(int context);
// Every context with a page, in the index's order.
const QList<THelpTopic> &HelpTopics();
// The index page, where "Index" and the Help button of the main window lead.
QString HelpIndexPage();
