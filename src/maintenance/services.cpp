#include "maintenance/services.h"

// The interface is header-only for now; this unit gives the library its object file.
namespace maintenance {}  // namespace maintenance
