/*
 * Defines the single AppGlobals instance that globals.h declares.
 */
#include "framework/globals.h"

AppGlobals g_app;
