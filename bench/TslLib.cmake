# TslLib and the map file writer against their limits.
tsl_add_benchmark(TslLibBench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TslLibBench.cpp LIBS TslLib TslMapWriter TslTesting)
