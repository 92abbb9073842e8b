#pragma once
// What the model properties dialog decides apart from its window.

#include <QString>

// Why the linked document file cannot be opened: missing, not a regular
// file, or a program (a model file could name one, and opening it would
// run it).  Empty when it may be handed to the desktop.
QString DocumentFileRefusal(const QString &fileName);
