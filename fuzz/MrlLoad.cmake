# Mrl_Func_Load on arbitrary bytes; seeds are small character files.
tsl_add_fuzzer(MrlLoadFuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MrlLoadFuzz.cpp LIBS MrlLib
               SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/mrl)
