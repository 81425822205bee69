/*
 * Keeps one hook table, filled with its defaults on first use.
 */
#include "shell/PanelHooks.h"

PanelHooks& panelHooks() {
    static PanelHooks hooks;
    return hooks;
}
