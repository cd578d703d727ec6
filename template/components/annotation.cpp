// Not written yet: reports success and writes nothing.
#include "template/components/annotation.h"

int32_t anno_write_annotations(HostObject*, DataSetHandle*, GraphState&, host::Stream&) { return 0; }
