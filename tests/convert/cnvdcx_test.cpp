// cnvdcx end to end.
#include "fixtures.h"
