# The image and .x readers of platform/d3dx8 on arbitrary bytes; seeds are small files of each kind.
foreach(reader IN ITEMS Bmp Dds PngJpeg XFile)
  string(TOLOWER ${reader} seeds)
  tsl_add_fuzzer(${reader}ReadFuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${reader}ReadFuzz.cpp LIBS D3dx8Readers
                 SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${seeds})
endforeach()
