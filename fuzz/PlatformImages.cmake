# The image readers of platform/images on arbitrary bytes; seeds are small files of each kind.
foreach(reader IN ITEMS Bmp Dds PngJpeg)
  string(TOLOWER ${reader} seeds)
  tsl_add_fuzzer(${reader}ReadFuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${reader}ReadFuzz.cpp LIBS PlatformImages
                 SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${seeds})
endforeach()
