#pragma once

// The layer shell's generated bindings. A request of it has a parameter
// named `namespace`, which C++ cannot take as it is; what the bindings
// include comes first, so that only their own text is renamed.
#include <stddef.h>
#include <stdint.h>
#include <wayland-client.h>

#define namespace namespace_
#include "wlr-layer-shell-unstable-v1.h"
#undef namespace
