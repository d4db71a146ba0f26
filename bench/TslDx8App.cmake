# The editor's frame against the field frame, the render thread's pause and resume, its redraw latency and its
# idle CPU time.
if(TARGET TessalyRenderer)
  tsl_add_benchmark(TslDx8AppBench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TslDx8AppBench.cpp
                    LIBS TessalyRenderer TslTesting)
  tessaly_embed_overlays(TslDx8AppBench)
endif()
