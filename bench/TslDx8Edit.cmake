# The editing level's field fill against the same block copies made plainly with the map library.
if(TARGET TessalyRenderer)
  tsl_add_benchmark(TslDx8EditBench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TslDx8EditBench.cpp
                    LIBS TessalyRenderer TslTesting)
endif()
