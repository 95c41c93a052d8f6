// The control-file checks live with the control file itself.
#pragma once

#include "control_file.h"
