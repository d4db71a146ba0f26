# The .x reader of platform/d3dx8 on arbitrary bytes; seeds are small text and binary files.
tsl_add_fuzzer(XFileReadFuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/XFileReadFuzz.cpp LIBS D3dx8Readers
               SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/xfile)
