#include "t38_managers.h"
