# Frames of the field drawing against the graphics layer's one-call limit for the same triangles.
if(TARGET TslDx8Sample)
  tsl_add_benchmark(TslDx8MapBench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TslDx8MapBench.cpp LIBS TslDx8Sample D3d8Testing TslTesting)
endif()
