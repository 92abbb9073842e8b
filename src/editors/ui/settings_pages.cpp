/*
 * Builds the shared factory list on first call, so even registrations during static initialisation
 * find it ready.
 */
#include "editors/ui/settings_pages.h"

std::vector<TSettingsPageFactory> &settingsPageFactories()
{
    static std::vector<TSettingsPageFactory> factories;
    return factories;
}
