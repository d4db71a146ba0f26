# The editor's undo ring: a push into the full ring against a plain free and copy, and the ring's resident memory.
if(TARGET TessalyApp)
  tsl_add_benchmark(UndoRingBench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/UndoRingBench.cpp LIBS TessalyApp TslTesting)
endif()
