/*
 * Defines the one shared Start.ini settings record and the panel state.
 */
#include "launcher/settings.h"

StartSettings g_settings;
PanelState g_panel;
