/*
 * Constructor and destructor of the application-level renderer, both defaulted.
 */
#include "TslDx8App.h"

TslDx8App::TslDx8App() = default;

TslDx8App::~TslDx8App() = default;
