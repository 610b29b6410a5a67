/*
 * Provides the runtime class data that IsKindOf and DYNAMIC_DOWNCAST need for SDataSource.
 */
#include "model/SDataSource.h"

IMPLEMENT_DYNAMIC(SDataSource, COleDataSource)
