// The dialogs' modes live in common/modos.h, low enough for the ledger and
// the shared field checks to take them; the screens above still name them
// here.
#pragma once

#include "common/modos.h"
