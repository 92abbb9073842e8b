#pragma once
// When a command of the main window is enabled (shared by the units of
// Tf_mdimain).

#include "mdi.h"

enum class Tf_mdimain::Rule {
    Always,   // no rule
    Model,    // a model window is active
    ModelEr,  // ... showing the ER diagram
    ModelDfd, // ... showing the data-flow diagram
    Save,     // ... whose model is bound to a database definition
    Align,    // ... with more than one object selected
    Paste,    // ... ER, and the model clipboard holds something
    CutCopy,  // ... ER, and something is selected
};

// The picture of a toolbar button by the button's name; none for a name
// without one.
QIcon ButtonGlyph(const QString &name);
