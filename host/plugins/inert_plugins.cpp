#include "host/plugins/inert_plugins.h"
