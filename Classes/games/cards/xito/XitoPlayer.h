// A player of the Xi To table: the stud tables keep the same record.
#pragma once

#include "poker/PokerPlayer.h"

using XitoPlayer = PokerPlayer;
