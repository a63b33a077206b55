# Hand-written sources; the scanner and grammar are generated here by flex and bison.
file(GLOB _chartfile_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ZENTIX_CORE_SOURCES ${_chartfile_sources})
