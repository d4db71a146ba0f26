# The map reader on arbitrary files, followed by every map operation on what it read. Seeds are small maps and one
# of 64 x 64 blocks with objects of every kind; inputs may grow to 1 MiB, so that grids of thousands of blocks are
# tried.
tsl_add_fuzzer(TslLoadFuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TslLoadFuzz.cpp LIBS TslLib
               SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/tsl MAX_LEN 1048576)
