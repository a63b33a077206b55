# The compiled form of a chart, read by the simulator, the checks and later
# consumers.
file(GLOB _semantics_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ZENTIX_CORE_SOURCES ${_semantics_sources})
