#include "matrix/matrix_main.h"

#include "host/services.h"
#include "host/status.h"

void matrix_main() {
  // The procedure run is not built yet: every step stops as after an error.
  host_set_return_code(host::kReturnError, 0);
}
