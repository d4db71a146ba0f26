# The map reader on arbitrary files, followed by every map operation on what it read.
tsl_add_fuzzer(TslLoadFuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TslLoadFuzz.cpp LIBS TslLib
               SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/tsl)
