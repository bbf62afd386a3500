#pragma once

// Resource ids of the program file, shared with its .rc script.
#define SAIHAN_ICON 1
