/*
 * Returns a function-local static, so the defaults exist before the first read.
 */
#include "diagram/diagram_settings.h"

TDiagramSettings &DiagramSettings()
{
    static TDiagramSettings settings;
    return settings;
}
