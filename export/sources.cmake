file(GLOB _export_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ZENTIX_CORE_SOURCES ${_export_sources})
