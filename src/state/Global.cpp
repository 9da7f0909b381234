/*
 * Defines the one GlobalState object that the header declares extern, shared by every file.
 */
#include "state/Global.h"

GlobalState Global;
