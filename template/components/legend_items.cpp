// Not written yet: reports success and writes nothing.
#include "template/components/legend_items.h"

int32_t legend_write_legend_item(const StatementNode&, GraphState&, host::Stream&) { return 0; }
