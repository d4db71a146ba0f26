# Mrl_Func_Load on arbitrary bytes; seeds are small character files and one of 2,400 frames in 30 motions, and
# inputs may grow to 1 MiB, so that tables of thousands of records are tried.
tsl_add_fuzzer(MrlLoadFuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MrlLoadFuzz.cpp LIBS MrlLib
               SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/mrl MAX_LEN 1048576)
