# Symbolic reachability and properties over the compiled chart.
file(GLOB _verify_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ZENTIX_CORE_SOURCES ${_verify_sources})
