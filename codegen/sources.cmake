# The C generator over the compiled chart.
file(GLOB _codegen_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ZENTIX_CORE_SOURCES ${_codegen_sources})
