# Hand-written sources; the condition grammar is generated here by bison.
file(GLOB _checks_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ZENTIX_CORE_SOURCES ${_checks_sources})
