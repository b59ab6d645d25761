#pragma once
// The shared errors live in the small core below every layer.
#include "base/erros.h"
