# The texture and mesh readers on assets larger than maps use: image decoding, mip chains, .x files.
tsl_add_benchmark(D3dx8ReadersBench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/D3dx8ReadersBench.cpp
                  LIBS PlatformImages D3dx8Readers TslTesting)
