# A frame of many small textured draws through the Direct3D 8 layer against plain OpenGL drawing the same
# triangles in one call.
tsl_add_benchmark(D3d8Bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/D3d8Bench.cpp LIBS D3d8Testing D3dx8 BenchPlainGl)
