#include "editor/TrackView.h"
