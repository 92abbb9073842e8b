#pragma once
// Who keeps a script object beyond one run must learn when it goes away.
//
// Automation objects belong to their owners, never to the scripts that hold
// them: a run's script objects are freed by the runner after the run, a
// script-side object dies with its engine, a model object with its model.
// The interface storage and the interface lists keep references from one
// run to the next, so they listen here and drop an entry the moment its
// object is freed; no later script can be handed a freed object.
//
// Every automation object announces its end from TBRAO's destructor, so
// model objects, script objects and report objects are all covered.

#include <functional>

class TBRAO;

class TBraoLifetime
{
public:
    using Listener = std::function<void(TBRAO *freed)>;

    // Tells every listener that the object is being freed.
    static void ObjectFreed(TBRAO *object);

    // Returns a handle for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int handle);
};
