#include "matrix/matrix_tables.h"

namespace {

constexpr ReadBackTable kReadBack{
    .output_name = "VUMatrix",
    .procedure_label = "The VUMatrix Procedure",
    .no_histogram_data = {860, 9},
    .no_rendered_rows = {860, 44},
};

}  // namespace

const ReadBackTable& matrix_readback_table() { return kReadBack; }
