/*
 * Supplies the address and port that a default-constructed NetworkSettings starts with.
 */
#include "NetworkSettings.h"

const char* SERVER_NAME = VELKRO_SERVER_NAME;
const char* SERVER_PORT = "2240";
