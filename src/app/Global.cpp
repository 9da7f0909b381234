/*
 * The one GlobalState object the whole program shares.
 */
#include "Global.h"

GlobalState Global;
