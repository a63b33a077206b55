file(GLOB _util_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ZENTIX_CORE_SOURCES ${_util_sources})
