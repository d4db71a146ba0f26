# Frames of the field drawing against a plain OpenGL program drawing the same triangles in one call.
if(TARGET TslDx8Sample)
  tsl_add_benchmark(TslDx8MapBench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TslDx8MapBench.cpp
                    LIBS TslDx8Sample D3d8Testing TslTesting BenchPlainGl)
endif()
