#include "D3d8Fixture.h"
