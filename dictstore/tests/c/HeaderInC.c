/* The public header is plain C: this file is compiled by the C compiler. */
#include "picvault.h"

int HeaderInCBlockKey(void) { return BM_KEY(17, 3) == 0x00110003u; }
