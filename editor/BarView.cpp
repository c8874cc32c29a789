#include "editor/BarView.h"
