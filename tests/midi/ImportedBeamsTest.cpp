#include "midi/ImportedBeams.h"

#include <gtest/gtest.h>
