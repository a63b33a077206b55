# The decision-diagram engine: table, computed tables, operations, printing.
file(GLOB _bdd_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ZENTIX_CORE_SOURCES ${_bdd_sources})
