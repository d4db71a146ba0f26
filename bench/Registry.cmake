# The registry calls over a large settings file, as the editor's start-up uses them.
tsl_add_benchmark(RegistryBench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RegistryBench.cpp LIBS Win32Advapi TslTesting)
