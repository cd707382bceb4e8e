// One header, named by BW_PROBE_HEADER, compiled as part of one layer (see check_layers.sh): it
// builds when the header lies in that layer or below it, and must not when it lies above.
#include BW_PROBE_HEADER
